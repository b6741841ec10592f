/*
 * Gives its object a private gradient material in Awake, stretches the quad to an optional
 * rectangle each frame, and passes new colours on to the material.
 */
#include "support/GradientSprite.h"

#include "engine/core/Current.h"
#include "engine/render/Primitives.h"
#include "engine/widgets/RectTransform.h"

GradientSprite::~GradientSprite() {
    instance.Release(this);
}

void GradientSprite::Awake() {
    instance.Claim(this);
    canvasRenderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!canvasRenderer) {
        canvasRenderer = gameObject()->AddComponent<engine::MeshRenderer>();
        canvasRenderer->mesh = engine::Primitives::Quad(5, 5);
    }
    // Cloning before the shader changes keeps other users of the original material unaffected.
    block = canvasRenderer->material() ? canvasRenderer->material()->Clone()
                                       : std::make_shared<engine::Material>("Gradient");
    block->SetShader(engine::ShaderKind::Gradient);
    canvasRenderer->SetMaterial(block);
    UpdateGradient(topColor, bottomColor);
}

void GradientSprite::Update() {
    if (!rectTransform) return;
    const engine::Rect r = rectTransform->rect();
    // 0.2 is one over the quad's side of 5: a width of 10 gives scale 2.
    transform()->SetLocalScale(engine::Vec3{r.width * 0.2f, r.height * 0.2f, 1});
}

void GradientSprite::UpdateGradient(engine::Color top, engine::Color bottom) {
    topColor = top;
    bottomColor = bottom;
    // Before Awake there is no material, so the colours are only stored; Awake then applies them.
    if (!block) return;
    block->SetColor("_TopColor", top);
    block->SetColor("_BottomColor", bottom);
}
