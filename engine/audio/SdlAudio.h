#pragma once
// The SDL2_mixer audio backend. Each AudioSource plays on a mixer channel of its own while it
// sounds (64 channels); channel 0 is kept for the music, which loops there. Clips are
// converted to the device's format once and cached; SDL_mixer has no pitch control, so a
// pitch other than 1 plays a copy resampled to that pitch (cached per clip in steps of a
// quarter semitone). Pitch and clip are taken when a source starts; volume also while it plays.
#include <memory>

#include "engine/audio/Audio.h"

namespace engine {

// Opens the default audio device at 44100 Hz. nullptr (and one log line) when there is no
// device, so the caller keeps the NullAudio. Initialises SDL's audio subsystem when needed
// and closes it again when the backend is destroyed.
std::unique_ptr<AudioBackend> CreateSdlAudio();

}  // namespace engine
