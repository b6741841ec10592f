/*
 * Routes sources to the one backend in use and implements the silent backend, which keeps its
 * books in game time. AudioSource asks for the backend on every call, so a replacement takes
 * effect at once. In the silent backend an accepted Play becomes a voice with an end time plus a
 * record, and IsPlaying compares the clock with that end time, so voices need no ticking.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {
namespace {
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudio>();
    return backend;
}
}  // namespace

AudioBackend& Audio::backend() {
    return *Slot();
}
void Audio::SetBackend(std::unique_ptr<AudioBackend> b) {
    // A null backend installs a NullAudio, so the slot can be dereferenced without a check.
    Slot() = b ? std::move(b) : std::make_unique<NullAudio>();
}
NullAudio* Audio::null() {
    return dynamic_cast<NullAudio*>(Slot().get());
}

void NullAudio::Play(AudioSource& src) {
    // The old voice goes before the checks, so one source never has two voices and a refused Play
    // still ends the earlier sound.
    Forget(src);
    if (!src.clip || !soundEnabled_) return;
    // A 3 second clip at pitch 2 ends after 1.5 seconds. The floor of 0.05 keeps a zero or
    // negative pitch from giving an endless or past end time.
    voices_.push_back(Voice{
        &src, Time::time() + static_cast<double>(src.clip->length()) / std::max(0.05f, src.pitch()),
        src.loop});
    // At 4096 records the oldest 1024 go together, so the shift is paid once in 1024 sounds.
    if (played_.size() >= kMaxPlayed)
        played_.erase(played_.begin(), played_.begin() + kMaxPlayed / 4);
    played_.push_back(PlayedSound{src.clip->name(),
                                  src.gameObject() ? src.gameObject()->name() : "", src.volume(),
                                  src.pitch(), src.loop});
}
void NullAudio::Stop(AudioSource& src) {
    Forget(src);
}
bool NullAudio::IsPlaying(const AudioSource& src) const {
    for (const Voice& v : voices_)
        if (v.src == &src) return v.loop || Time::time() < v.endTime;
    return false;
}
void NullAudio::Forget(AudioSource& src) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.src == &src; }),
                  voices_.end());
}
void NullAudio::PlayMusic(const AudioClipPtr& clip, float) {
    if (!clip) return;
    // Kept before the switch is tested, so that SetMusicEnabled can start it later.
    music_ = clip;
    if (!musicEnabled_) return;
    musicPlaying_ = true;
    ++musicStarts_;
}
void NullAudio::StopMusic() {
    music_.reset();
    musicPlaying_ = false;
}
void NullAudio::SetSoundEnabled(bool on) {
    AudioBackend::SetSoundEnabled(on);
    if (!on) voices_.clear();
}
void NullAudio::SetMusicEnabled(bool on) {
    const bool was = musicEnabled_;
    AudioBackend::SetMusicEnabled(on);
    if (!on) {
        musicPlaying_ = false;
    } else if (!was && music_) {
        musicPlaying_ = true;
        ++musicStarts_;
    }
}
void NullAudio::FinishAll() {
    voices_.clear();
}

AudioSource::~AudioSource() {
    // Backends hold raw pointers to sources, so this one must be dropped before its memory goes.
    Audio::backend().Forget(*this);
}

void AudioSource::Play() {
    if (!clip) return;
    Audio::backend().Play(*this);
}
void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c) return;
    clip = c;
    const float v = volume_;
    // The backend reads the volume from the source during Play, so the scaled value is put there
    // for the call and then restored. The clip stays replaced.
    volume_ = v * volumeScale;
    Audio::backend().Play(*this);
    volume_ = v;
}
void AudioSource::Stop() {
    Audio::backend().Stop(*this);
}
bool AudioSource::isPlaying() const {
    return Audio::backend().IsPlaying(*this);
}
void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    Audio::backend().Update(*this);
}
void AudioSource::SetPitch(float p) {
    pitch_ = p;
    Audio::backend().Update(*this);
}
void AudioSource::InternalDisable() {
    Audio::backend().Stop(*this);
}

}  // namespace engine
