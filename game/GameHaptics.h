#pragma once
// The game's vibration patterns, played only while the player's vibrate switch is on.
#include "engine/platform/Haptics.h"
#include "support/GameSettings.h"

namespace GameHaptics {
// A ball came home: one short tick.
inline const engine::HapticPattern kBallHome{{0.5f, 40, 0}};
// A bomb went off: one long rumble.
inline const engine::HapticPattern kExplosion{{1.0f, 400, 0}};
// A ball in a basket of another colour: two short knocks.
inline const engine::HapticPattern kWrongBasket{{0.7f, 60, 0}, {0.7f, 60, 160}};

inline void Play(const engine::HapticPattern& pattern) {
    if (GameSettings::vibrateOn) engine::Haptics::Play(pattern);
}
}  // namespace GameHaptics
