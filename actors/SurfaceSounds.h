#pragma once
// Sound rules shared by balls and obstacles: which impact set or rolling loop the tag of the
// collider that was hit selects, the pick of a clip other than the last one, and the short
// fade of a rolling loop when contact ends.
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Sequence.h"

using ClipSet = std::vector<engine::AudioClipPtr>;

// The surfaces a tag can name. Tags: "sand"/"soil", "wood", "wall"/"stone", "ball".
enum class Surface { None, Sand, Wood, Wall, Ball };

// Balls sound on anything: an unknown tag counts as sand.
Surface BallImpactSurface(const std::string& tag);
// Obstacles sound only on sand pieces ("soil"), wood and walls; "sand" and "ball" are silent.
Surface ObstacleImpactSurface(const std::string& tag);
// Rolling loops: walls, sand and wood; anything else rolls silently.
Surface RollSurface(const std::string& tag);

// A random clip of `set` other than `last` (the only clip of a set of one); nullptr for an
// empty set. Draws from EzRandom, so runs stay repeatable.
engine::AudioClipPtr PickOtherClip(const ClipSet& set, const engine::AudioClipPtr& last);

// While in contact: switches `source` to the loop `chosen` (starting or stopping it when that
// changes; nullptr stops it) and sets its volume from the body's speed, at most 1.
void FollowRollLoop(engine::AudioSource& source, const engine::AudioClipPtr& chosen, float speed,
                    float volumePerSpeed);

// Fades `source` from its current volume to 0 over 0.2 s by EaseInCubic. The fade advances by
// one physics step (0.02 s) per frame, not by the frame time. The source must outlive the
// sequence (keep it on the behaviour's own object tree).
engine::Sequence RollFade(engine::AudioSource* source);
