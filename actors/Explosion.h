#pragma once
// The flash shown where a bomb went off. Before its first frame it finds where the bomb's
// world position falls on the interface canvas and, when the host has a game screen, joins it
// there as an interface image; otherwise it stays in the world as a flat flash in front of
// the sand. Either way it removes itself 3 s later. Its look comes from its template.
#include "engine/core/Behaviour.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class Explosion : public engine::Behaviour {
  public:
    engine::Image* image = nullptr;            // template: the flash on the interface
    engine::GameObject* worldFlash = nullptr;  // template: the flash left in the world
    engine::RectTransform* rTRN = nullptr;     // its own rectangle
    engine::Transform* parentTRN = nullptr;    // the game screen's rectangle, if any
    float offset = 0;                          // read by no rule
    engine::Vec3 currentPos;                   // canvas units from the canvas centre; depth -1
    engine::Vec2 sizeDelta;                    // the canvas size (screen pixels without a canvas)

    static constexpr float kLifeTime = 3.0f;  // seconds

    void Awake() override;
    void Start() override;

  private:
    void JoinGameScreen();
};
