#pragma once
// A short burst of sprites (the goal and bomb celebrations): the object's children fly out
// from its centre along their own directions, shrink, and the object switches itself off
// after `lifeTime`. It is switched off, not destroyed, because the level keeps a pointer to
// it until cleanup.
#include <vector>

#include "engine/core/Behaviour.h"

class PartyEffect : public engine::Behaviour {
  public:
    float lifeTime = 1.5f;  // seconds of game time
    float distance = 5.0f;  // world units a sprite travels
    float startScale = 1.0f;
    std::vector<engine::Vec2> directions;  // one unit vector per child, in child order

    void OnEnable() override;

  private:
    engine::Sequence Burst();
};
