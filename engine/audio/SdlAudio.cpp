/*
 * Plays sources and music on SDL_mixer channels. Play takes a converted chunk from the cache, uses
 * the source's own channel or a free one, and records the pairing on both sides: owner_ points to
 * the source and the source holds the channel number. Owns tests that the two agree, so a number
 * left over from an earlier sound has no effect. Music shares the chunk cache but runs on channel
 * 0, which has no owner. The device must be open before the backend is built, because conversion
 * needs its real format.
 */
#include "engine/audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 64;
constexpr int kMusicChannel = 0;
constexpr int kPitchStepsPerOctave = 48;

// Out-of-range volumes are clamped first; 0.5 becomes 64 of SDL_mixer's 128.
int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class SdlAudio : public AudioBackend {
  public:
    SdlAudio(bool ownsSubsystem, int freq, Uint16 format, int channels)
        : ownsSubsystem_(ownsSubsystem), freq_(freq), format_(format), outChannels_(channels) {
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(1);  // channel 0 stays the music's even for "any free channel"
        owner_.assign(kChannels, nullptr);
    }

    ~SdlAudio() override {
        // The order matters: channels stop before their chunks are freed, the sample buffers go
        // after the chunks that point into them, and the device closes before its subsystem.
        Mix_HaltChannel(-1);
        for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);
        chunks_.clear();
        Mix_CloseAudio();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Play(AudioSource& src) override {
        if (!src.clip) return;
        if (!soundEnabled_) {
            Stop(src);
            return;
        }
        Mix_Chunk* chunk = ChunkFor(src.clip, src.pitch());
        if (!chunk) return;
        // A source that still owns a channel reuses it, so playing again cuts off its earlier
        // sound instead of layering a second one.
        const int ch = Owns(src) ? src.channel : FreeChannel();
        if (ch < 0) return;  // every channel busy: this sound is dropped
        // A channel keeps the volume of its last user, so it is set before the new sound starts.
        Mix_Volume(ch, MixVolume(src.volume()));
        if (Mix_PlayChannel(ch, chunk, src.loop ? -1 : 0) < 0) {
            LogOnce("audio: could not play ", src.clip->name());
            return;
        }
        owner_[ch] = &src;
        src.channel = ch;
    }

    void Stop(AudioSource& src) override {
        // Without this test a stale channel number would halt whichever source has the channel
        // now.
        if (!Owns(src)) return;
        Mix_HaltChannel(src.channel);
        owner_[src.channel] = nullptr;
        src.channel = -1;
    }

    bool IsPlaying(const AudioSource& src) const override {
        return Owns(src) && Mix_Playing(src.channel) != 0;
    }

    void Update(AudioSource& src) override {
        if (Owns(src)) Mix_Volume(src.channel, MixVolume(src.volume()));
    }

    void Forget(AudioSource& src) override { Stop(src); }

    void PlayMusic(const AudioClipPtr& clip, float volume) override {
        if (!clip) return;
        // Compared before music_ is overwritten. Asking again for the music that is already
        // sounding only changes its volume; it does not start over.
        const bool same = music_ == clip && Mix_Playing(kMusicChannel);
        music_ = clip;
        musicVolume_ = volume;
        if (!musicEnabled_) return;
        if (same)
            Mix_Volume(kMusicChannel, MixVolume(volume));
        else
            StartMusic();
    }

    void StopMusic() override {
        // Clearing music_ also keeps SetMusicEnabled from starting it again.
        music_.reset();
        Mix_HaltChannel(kMusicChannel);
    }

    bool IsMusicPlaying() const override { return Mix_Playing(kMusicChannel) != 0; }

    void SetSoundEnabled(bool on) override {
        AudioBackend::SetSoundEnabled(on);
        if (on) return;
        // Starts at 1 to leave the music running. Each owner's channel is reset too, so both sides
        // of the pairing stay in step.
        for (int ch = 1; ch < kChannels; ++ch) {
            Mix_HaltChannel(ch);
            if (owner_[ch]) owner_[ch]->channel = -1;
            owner_[ch] = nullptr;
        }
    }

    void SetMusicEnabled(bool on) override {
        AudioBackend::SetMusicEnabled(on);
        if (!on)
            Mix_HaltChannel(kMusicChannel);
        else if (music_ && !Mix_Playing(kMusicChannel))
            StartMusic();
    }

  private:
    struct Entry {
        // Weak, so the cache does not keep a clip alive and can tell when it has gone.
        std::weak_ptr<AudioClip> clip;
        std::vector<Uint8> pcm;  // the chunk points into this; it must outlive the chunk
        Mix_Chunk* chunk = nullptr;
    };
    using Key = std::pair<const AudioClip*, int>;

    // The range test comes first, so the -1 of a source without a channel never indexes owner_.
    bool Owns(const AudioSource& src) const {
        return src.channel > kMusicChannel && src.channel < kChannels &&
               owner_[src.channel] == &src;
    }

    int FreeChannel() {
        for (int ch = 1; ch < kChannels; ++ch)
            if (!Mix_Playing(ch)) {
                // A finished sound leaves its owner in place, so the pairing is undone here before
                // the channel passes to another source.
                if (owner_[ch]) owner_[ch]->channel = -1;
                owner_[ch] = nullptr;
                return ch;
            }
        return -1;
    }

    void StartMusic() {
        Mix_Chunk* chunk = ChunkFor(music_, 1.0f);
        if (!chunk) return;
        Mix_Volume(kMusicChannel, MixVolume(musicVolume_));
        if (Mix_PlayChannel(kMusicChannel, chunk, -1) < 0)
            LogOnce("audio: could not play music ", music_->name());
    }

    // The clip in the device's format, resampled so that it sounds at `pitch` when played.
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip, float pitch) {
        // A pitch that is not finite counts as 1. The lower bound also keeps zero and negative
        // values away from log2; the steps run from -96 to 96.
        const float p = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.25f, 4.0f);
        // Pitch 1.5 gives 28.08, rounded to step 28, which plays at about 1.498. Nearby pitches
        // thus share one chunk.
        const int step = static_cast<int>(std::lround(std::log2(p) * kPitchStepsPerOctave));
        const Key key{clip.get(), step};
        auto it = chunks_.find(key);
        // The key holds a bare address, which a new clip can reuse after the old one dies;
        // comparing the locked pointer tells the two apart.
        if (it != chunks_.end() && it->second.clip.lock() == clip) return it->second.chunk;
        if (it != chunks_.end()) {
            Mix_FreeChunk(it->second.chunk);  // an old clip at a reused address
            chunks_.erase(it);
        }
        // Dead clips are cleared out only on a cache miss, so a hit costs just the lookup.
        DropExpired();
        Entry e;
        e.clip = clip;
        // The pitch is rebuilt from the step, so the samples match the key whichever pitch asked
        // first. A failure is not cached and is tried again at the next Play.
        if (!Convert(*clip, std::exp2(static_cast<double>(step) / kPitchStepsPerOctave), e.pcm))
            return nullptr;
        // The chunk points at pcm without copying it. Moving the entry into the map below keeps
        // the vector's buffer, so that pointer stays valid.
        e.chunk = Mix_QuickLoad_RAW(e.pcm.data(), static_cast<Uint32>(e.pcm.size()));
        if (!e.chunk) {
            LogOnce("audio: could not load ", clip->name());
            return nullptr;
        }
        Mix_Chunk* chunk = e.chunk;
        chunks_.emplace(key, std::move(e));
        return chunk;
    }

    // Playing a clip recorded at 44100 * pitch Hz on a 44100 Hz device shifts it by `pitch`:
    // SDL's converter does the resampling.
    bool Convert(const AudioClip& clip, double pitch, std::vector<Uint8>& out) {
        const std::vector<short>& s = clip.samples();
        if (s.empty()) return false;
        // At pitch 2 the source rate is 88200, so a 44100 Hz device gets half as many samples: an
        // octave higher and half as long.
        const int srcRate = static_cast<int>(std::lround(AudioClip::kRate * pitch));
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, srcRate, format_,
                              static_cast<Uint8>(outChannels_), freq_) < 0) {
            LogOnce("audio: no conversion for ", clip.name());
            return false;
        }
        const size_t bytes = s.size() * sizeof(short);
        // SDL converts in place, so the buffer needs room for the largest intermediate size,
        // len_mult times the input.
        out.assign(bytes * std::max(1, cvt.len_mult), 0);
        std::memcpy(out.data(), s.data(), bytes);
        if (cvt.needed) {
            cvt.len = static_cast<int>(bytes);
            cvt.buf = out.data();
            if (SDL_ConvertAudio(&cvt) < 0) {
                LogOnce("audio: conversion failed for ", clip.name());
                return false;
            }
            // The converted length is usually less than the room reserved; without the cut the
            // chunk would end in leftover bytes.
            out.resize(static_cast<size_t>(cvt.len_cvt));
        } else {
            out.resize(bytes);
        }
        return true;
    }

    // Each chunk is freed before its entry is erased, since the erase destroys samples a channel
    // may still be reading.
    void DropExpired() {
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            if (it->second.clip.expired()) {
                Mix_FreeChunk(it->second.chunk);  // halts any channel still playing it
                it = chunks_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void LogOnce(const char* what, const std::string& name) {
        // The insert succeeds only for a new message and name, so a sound that fails at every Play
        // logs once.
        if (logged_.insert(what + name).second) Log::ErrorParts(what, name, ": ", Mix_GetError());
    }

    bool ownsSubsystem_;
    int freq_;
    Uint16 format_;
    int outChannels_;
    // Indexed by channel and not owning; a source's destructor has its entry cleared through
    // Forget.
    std::vector<AudioSource*> owner_;
    std::map<Key, Entry> chunks_;
    std::set<std::string> logged_;
    AudioClipPtr music_;
    float musicVolume_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudio() {
    // Remembered so that only a subsystem started here is shut down again, not one that other code
    // had already started.
    const bool ownsSubsystem = SDL_WasInit(SDL_INIT_AUDIO) == 0;
    if (ownsSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Log::ErrorParts("audio: no audio device: ", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(AudioClip::kRate, AUDIO_S16SYS, 2, 1024) < 0) {
        Log::ErrorParts("audio: no audio device: ", Mix_GetError());
        if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The opened device can differ from the request, so its real values are read back for Convert.
    Mix_QuerySpec(&freq, &format, &channels);
    return std::make_unique<SdlAudio>(ownsSubsystem, freq, format, channels);
}

}  // namespace engine
