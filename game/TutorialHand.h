#pragma once
// The first level's teaching hand: it traces a drag (the level's hint stroke) again and
// again until the player first touches the sand, and starts over after the player has been
// idle for a while. Positions are world units; the owner places its hand object there.
#include <vector>

#include "engine/core/Math.h"

class TutorialHand {
  public:
    static constexpr float kIdleSeconds = 10.0f;
    static constexpr float kSpeed = 18.0f;     // world units per second along the drag
    static constexpr float kRestAtEnd = 0.8f;  // seconds the hand stays at the drag's end
    static constexpr float kRestAtStart = 0.4f;

    // Starts watching a new attempt: traces `path` at once when it has two points or more.
    void Begin(std::vector<engine::Vec2> path);
    void Stop();
    // The player touched the sand: the hand goes away until kIdleSeconds without a touch.
    void Touched();
    // Advances by `dt`; `idle` tells whether the player may be shown the way (no finger
    // down, level still in play).
    void Step(float dt, bool idle);
    bool visible() const { return tracing_; }
    engine::Vec2 position() const { return pos_; }
    bool active() const { return path_.size() >= 2; }

  private:
    void PlaceAt(float t);
    std::vector<engine::Vec2> path_;
    std::vector<float> lengths_;  // running length at each point
    bool tracing_ = false;
    float idle_ = 0;
    float t_ = 0;  // seconds into the current pass
    engine::Vec2 pos_;
};
