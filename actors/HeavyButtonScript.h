#pragma once
// A heavy button of the main-menu level: a bar with two round ends that carries one of the
// title screen's interface buttons. It takes that button's colour (×0.7, alpha too) and, every
// frame, hands its object to the title screen, which lays the button over it; so the title's
// buttons fall and tumble with the physics of the level behind them.
#include "actors/ObstacleScript.h"
#include "engine/core/Current.h"

// What a heavy button asks of the title screen; the title view sets `instance` while it exists.
class HeavyButtonHost {
  public:
    static inline engine::Current<HeavyButtonHost> instance;
    // Places interface button `index` over `obj` (its screen position and rotation).
    virtual void UpdateButton(engine::GameObject* obj, int index) = 0;
    // The colour of interface button `index`.
    virtual engine::Color GetButtonColor(int index) = 0;

  protected:
    ~HeavyButtonHost() = default;
};

class HeavyButtonScript : public ObstacleScript {
  public:
    engine::GameObject* leftCylinder = nullptr;  // template
    engine::GameObject* rightCylinder = nullptr;
    engine::GameObject* midCube = nullptr;
    int buttonIndex = 0;

    void Awake() override;
    // The obstacle's Setup; the round ends at ±length/2, each 2·radius across, the bar between
    // them; the colliders follow the same sizes; the parts take the button's colour × 0.7.
    void Setup(const Obstacle& o, int index) override;
    void Update() override;
    // The parts' colour for a button of colour `c`: c × 0.7 in all four channels.
    static engine::Color TintFor(engine::Color c) {
        return engine::Color{c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a * 0.7f};
    }
};
