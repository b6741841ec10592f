#pragma once
// Plays a level's recorded hint like a player would: starts the replay (as a watched video
// does, without spending a credit) and, whenever the replay waits for a drag, moves a finger
// along the recorded drag frame by frame through the normal touch handling.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class GameManager;

class AutoplayBot : public engine::Behaviour {
public:
    // World units the finger moves per frame (a brisk swipe; the replay follows within 3).
    float unitsPerFrame = 1.2f;
    int fingerId = 7;
    bool started = false;
    bool completed = false;  // the level was completed while the bot played

    // Starts the replay now (the level must be built and in play).
    void Begin();
    void Update() override;

private:
    enum class Finger { Up, Down };
    Finger finger_ = Finger::Up;
    int section_ = -1;
    int target_ = 0;        // drag index the finger heads for
    engine::Vec2 pos_;      // finger position, world units
    int liftWait_ = 0;      // frames to keep the finger up between drags
};
