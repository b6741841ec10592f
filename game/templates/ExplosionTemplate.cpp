// Template "Explosion": the flash of a bomb. On the interface it is an additive image of 420
// canvas units (about the size of the crater the bomb leaves); left in the world it is a quad
// of 18 units, 3 units in front of the bomb (and so of the sand face).
#include "actors/Explosion.h"
#include "engine/core/Scene.h"
#include "engine/render/Primitives.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "game/templates/TemplateParts.h"
#include "support/Assets.h"

namespace {
const engine::Color kFlash{1, 1, 0.9f, 1};

engine::GameObject* BuildExplosion(engine::Scene& s) {
    engine::GameObject* root = s.CreateObject("Explosion");
    root->AddComponent<engine::RectTransform>()->sizeDelta = {420, 420};
    auto* image = root->AddComponent<engine::Image>();
    image->sprite = Assets::Texture("flash");
    image->additive = true;
    image->raycastTarget = false;  // never swallows a finger on the field
    image->color = kFlash;
    auto* fx = root->AddComponent<Explosion>();
    fx->image = image;
    fx->worldFlash = s.CreateObject("Flash", root->transform());
    fx->worldFlash->transform()->SetLocalPosition({0, 0, -3});
    auto* quad = fx->worldFlash->AddComponent<engine::MeshRenderer>();
    quad->mesh = engine::Primitives::Quad(18, 18);
    auto m = std::make_shared<engine::Material>("Flash", engine::ShaderKind::Additive);
    m->SetColor("_Color", kFlash);
    m->SetTexture("_MainTex", Assets::Texture("flash"));
    m->transparent = true;
    m->renderQueue = 3000;
    quad->SetMaterial(m);
    return root;
}
}  // namespace

namespace TemplateParts {
void RegisterExplosionTemplate() {
    TemplateRegistry::Register("Explosion", BuildExplosion);
}
}  // namespace TemplateParts
