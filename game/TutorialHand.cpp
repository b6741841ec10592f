/*
 * Maps elapsed time to a point on a polyline through running lengths. Begin builds them and starts
 * a pass; Step advances or restarts it and PlaceAt finds the point. A path of no length is
 * dropped, so PlaceAt can count on two points.
 */
#include "game/TutorialHand.h"

#include <algorithm>

void TutorialHand::Begin(std::vector<engine::Vec2> path) {
    path_ = std::move(path);
    lengths_.assign(path_.size(), 0.0f);
    for (std::size_t i = 1; i < path_.size(); ++i)
        lengths_[i] = lengths_[i - 1] + (path_[i] - path_[i - 1]).Length();
    if (path_.size() < 2 || lengths_.back() <= 0) {
        Stop();
        return;
    }
    tracing_ = true;
    idle_ = 0;
    t_ = 0;
    PlaceAt(0);
}

void TutorialHand::Stop() {
    path_.clear();
    lengths_.clear();
    tracing_ = false;
}

void TutorialHand::Touched() {
    tracing_ = false;
    idle_ = 0;
}

void TutorialHand::Step(float dt, bool idle) {
    if (!active()) return;
    if (!idle) {
        tracing_ = false;
        idle_ = 0;
        return;
    }
    if (!tracing_) {
        idle_ += dt;
        if (idle_ < kIdleSeconds) return;
        tracing_ = true;
        t_ = 0;
    }
    t_ += dt;
    const float travel = lengths_.back() / kSpeed;
    if (t_ > kRestAtStart + travel + kRestAtEnd) t_ = 0;
    PlaceAt(t_);
}

void TutorialHand::PlaceAt(float t) {
    const float along = std::clamp((t - kRestAtStart) * kSpeed, 0.0f, lengths_.back());
    // lengths_[0] is 0 and `along` is not negative, so i is at least 1. With lengths 0, 9, 18 and
    // t = 0.65, `along` is 4.5, i is 1 and f is 0.5.
    const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), along);
    const std::size_t i =
        std::min<std::size_t>(static_cast<std::size_t>(it - lengths_.begin()), path_.size() - 1);
    const float seg = lengths_[i] - lengths_[i - 1];
    const float f = seg > 0 ? (along - lengths_[i - 1]) / seg : 1.0f;
    pos_ = path_[i - 1] + (path_[i] - path_[i - 1]) * std::clamp(f, 0.0f, 1.0f);
}
