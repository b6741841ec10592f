#pragma once
// Generated sound effects (mono 16-bit, 44100 Hz, deterministic): impacts per surface
// ("impact_sand_0..2", "impact_wood_0..2", "impact_wall_0..2", "impact_ball_0..2"), seamless
// loops ("roll_sand", "roll_wall", "roll_wood", "dig_loop"), "bomb_beep", "bomb_explode_0..1",
// "grain_click", "goal", "level_complete", "button", "ball_pop", "switch_click", "gate_open";
// and the looping "music_theme".
// One-shots start and end at silence; loops join end to start without a step.
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

class SoundSynth {
  public:
    // A freshly synthesised clip, or nullptr for a name this generator does not make.
    static engine::AudioClipPtr Make(const std::string& name);
    static const std::vector<std::string>& Names();
    // Whether the named clip is meant to be played looping.
    static bool IsLoop(const std::string& name);
};
