#pragma once
// The background: a quad whose material draws a vertical two-colour gradient ("_TopColor",
// "_BottomColor"), with a material of its own so that no other object changes with it.
// Made with a renderer of its own when its object has none.
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"
#include "engine/render/Render.h"

namespace engine {
class RectTransform;
}

class GradientSprite : public engine::Behaviour {
  public:
    static inline engine::Current<GradientSprite> instance;
    engine::MeshRenderer* canvasRenderer = nullptr;
    engine::RectTransform* rectTransform = nullptr;  // optional: the quad follows its size
    engine::Color topColor = engine::Color::FromBytes(177, 221, 254);
    engine::Color bottomColor = engine::Color::FromBytes(177, 221, 254);
    engine::MaterialPtr block;  // this renderer's own material

    ~GradientSprite() override;
    void Awake() override;
    void Update() override;
    // The theme's backgroundColor1 (top) and backgroundColor2 (bottom).
    void UpdateGradient(engine::Color top, engine::Color bottom);
};
