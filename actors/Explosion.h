#pragma once
// The flash shown where a bomb went off: before its first frame it finds where the bomb's
// world position falls on the interface canvas, joins the game screen there (when the host
// has one) and removes itself 3 s later. Its look comes from its template.
#include "engine/core/Behaviour.h"
#include "engine/render/Render.h"

class Explosion : public engine::Behaviour {
public:
    engine::MeshRenderer* image = nullptr;  // template: the flash
    engine::Transform* rTRN = nullptr;       // its own rectangle
    engine::Transform* parentTRN = nullptr;  // the game screen's rectangle, if any
    float offset = 0;                        // read by no rule
    engine::Vec3 currentPos;  // canvas position (canvas units, centre origin), depth -1
    engine::Vec2 sizeDelta;   // canvas size in canvas units

    static constexpr float kLifeTime = 3.0f;  // seconds

    void Awake() override;
    void Start() override;
};
