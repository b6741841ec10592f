#pragma once
// The background tune: 16 bars at 120 beats per minute (32 s) in C major, plucked chords,
// a bass, a soft lead melody and light percussion. Notes ringing past the end are folded back
// onto the start, so the clip loops seamlessly.
#include <string>

#include "engine/audio/Audio.h"

class MusicSynth {
  public:
    static constexpr float kSeconds = 32.0f;
    // A freshly rendered copy of the tune (tens of milliseconds: callers cache it).
    static engine::AudioClipPtr Make(const std::string& name);
};
