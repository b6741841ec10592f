#pragma once
// Plays a level's recorded hint like a player would: starts the replay (as a watched video
// does, without spending a credit) and, whenever the replay waits for a drag, moves a finger
// along the recorded drag frame by frame through the normal touch handling.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class AutoplayBot : public engine::Behaviour {
  public:
    // World units the finger moves per frame at most (a brisk swipe; the replay follows a
    // finger that stays within 3 units of the next recorded point).
    float unitsPerFrame = 1.2f;
    int fingerId = 7;
    bool started = false;

    // Starts the replay of the level in play. False (and one log line) when the level has no
    // recorded solution; the bot then stays idle.
    bool Begin();
    void Update() override;

  private:
    void Press();
    void Trace();
    void Lift();
    bool fingerDown_ = false;
    engine::Vec2 pos_;  // finger position, world units
    int liftWait_ = 0;  // frames to keep the finger up between drags
};
