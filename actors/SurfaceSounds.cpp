/*
 * Maps collider tags to surfaces, picks impact clips and drives a rolling loop on an audio source.
 * The three tag functions differ in which tags they accept and in what an unknown tag becomes.
 * FollowRollLoop is meant for repeated calls during contact and RollFade for the time after it;
 * both write the source's volume, so they must not run together on one source.
 */
#include "actors/SurfaceSounds.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "support/EzLerp.h"
#include "support/EzRandom.h"

namespace {
bool IsSand(const std::string& tag) {
    return tag == "sand" || tag == "soil";
}
bool IsWall(const std::string& tag) {
    return tag == "wall" || tag == "stone";
}
}  // namespace

Surface BallImpactSurface(const std::string& tag) {
    if (tag == "wood") return Surface::Wood;
    if (IsWall(tag)) return Surface::Wall;
    if (tag == "ball") return Surface::Ball;
    return Surface::Sand;
}

Surface ObstacleImpactSurface(const std::string& tag) {
    if (tag == "soil") return Surface::Sand;
    if (tag == "wood") return Surface::Wood;
    if (IsWall(tag)) return Surface::Wall;
    return Surface::None;
}

Surface RollSurface(const std::string& tag) {
    if (IsWall(tag)) return Surface::Wall;
    if (IsSand(tag)) return Surface::Sand;
    if (tag == "wood") return Surface::Wood;
    return Surface::None;
}

engine::AudioClipPtr PickOtherClip(const ClipSet& set, const engine::AudioClipPtr& last) {
    if (set.empty()) return nullptr;
    if (set.size() == 1) return set.front();
    ClipSet others;
    std::copy_if(set.begin(), set.end(), std::back_inserter(others),
                 [&](const engine::AudioClipPtr& c) { return c != last; });
    // Reached when the set holds nothing but copies of last; the draw below then still has clips
    // to choose from.
    if (others.empty()) others = set;
    return others[EzRandom::Range(0, static_cast<int>(others.size()), false)];
}

void FollowRollLoop(engine::AudioSource& source, const engine::AudioClipPtr& chosen, float speed,
                    float volumePerSpeed) {
    // Acting only on a change keeps a running loop from restarting at each call.
    if (chosen != source.clip) {
        source.clip = chosen;
        if (chosen)
            source.Play();
        else
            source.Stop();
    }
    // With volumePerSpeed 0.1, speed 5 gives volume 0.5 and speed 20 is held at 1.
    source.SetVolume(std::min(1.0f, speed * volumePerSpeed));
}

engine::Sequence RollFade(engine::AudioSource* source) {
    constexpr float kDuration = 0.2f;
    const float start = source->volume();
    float elapsed = 0;
    while (elapsed < kDuration) {
        source->SetVolume(EzLerp::EaseInCubic(start, 0.0f, elapsed, kDuration));
        co_await engine::EndOfFrame();
        elapsed = std::min(kDuration, elapsed + engine::Time::fixedDeltaTime());
    }
    // The loop ends before easing at the full duration, so silence has to be set here.
    source->SetVolume(0);
}
