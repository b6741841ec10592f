#pragma once
// Audio: clips (decoded PCM, made by code or loaded), AudioSource components that play them,
// and a backend (SDL_mixer, or the null backend that records what would have played).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// Mono 16-bit PCM at 44100 Hz.
class AudioClip {
  public:
    static constexpr int kRate = 44100;
    AudioClip(std::string name, std::vector<short> samples)
        : name_(std::move(name)), samples_(std::move(samples)) {}
    const std::string& name() const { return name_; }
    const std::vector<short>& samples() const { return samples_; }
    float length() const { return static_cast<float>(samples_.size()) / kRate; }

  private:
    std::string name_;
    std::vector<short> samples_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource;

// What a backend does with sources; one voice per source.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Play(AudioSource& src) = 0;
    virtual void Stop(AudioSource& src) = 0;
    virtual bool IsPlaying(const AudioSource& src) const = 0;
    // Volume or pitch changed while playing.
    virtual void Update(AudioSource& src) = 0;
    virtual void Forget(AudioSource& src) = 0;  // the source is going away
    // Music on its own channel, looping.
    virtual void PlayMusic(const AudioClipPtr& clip, float volume) = 0;
    virtual void StopMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;

    // The player's sound and music switches. While sound is off, Play starts nothing and
    // switching it off stops every source. While music is off it is silent; music asked for
    // meanwhile (and not stopped) starts when the switch goes back on.
    virtual void SetSoundEnabled(bool on) { soundEnabled_ = on; }
    virtual void SetMusicEnabled(bool on) { musicEnabled_ = on; }
    bool soundEnabled() const { return soundEnabled_; }
    bool musicEnabled() const { return musicEnabled_; }

  protected:
    bool soundEnabled_ = true;
    bool musicEnabled_ = true;
};

// One record per Play call, kept by the null backend for tests.
struct PlayedSound {
    std::string clip;
    std::string source;  // name of the source's object
    float volume;
    float pitch;
    bool loop;
};

class NullAudio : public AudioBackend {
  public:
    void Play(AudioSource& src) override;
    void Stop(AudioSource& src) override;
    bool IsPlaying(const AudioSource& src) const override;
    void Update(AudioSource&) override {}
    void Forget(AudioSource& src) override;
    void PlayMusic(const AudioClipPtr& clip, float volume) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override { return musicPlaying_; }
    void SetSoundEnabled(bool on) override;
    void SetMusicEnabled(bool on) override;

    // Only what really started: nothing is recorded while sound (or music) is off. The list
    // keeps the latest kMaxPlayed sounds, so a headless run of hours stays in bounded memory.
    static constexpr size_t kMaxPlayed = 4096;
    const std::vector<PlayedSound>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    int musicStarts() const { return musicStarts_; }
    // Sounds "play" for their clip's length of game time; tests can also end them at once.
    void FinishAll();

  private:
    struct Voice {
        const AudioSource* src;
        double endTime;
        bool loop;
    };
    std::vector<Voice> voices_;
    std::vector<PlayedSound> played_;
    AudioClipPtr music_;  // asked for and not stopped
    bool musicPlaying_ = false;
    int musicStarts_ = 0;
};

class Audio {
  public:
    // The backend in use; a NullAudio until the platform installs a real one.
    static AudioBackend& backend();
    static void SetBackend(std::unique_ptr<AudioBackend> b);
    // The NullAudio in use, or nullptr when a real backend is installed.
    static NullAudio* null();
};

class AudioSource : public Component {
  public:
    ~AudioSource() override;
    AudioClipPtr clip;
    bool loop = false;
    void Play();
    void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1.0f);
    void Stop();
    bool isPlaying() const;
    float volume() const { return volume_; }
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    // Backend-private slot (channel number for SDL_mixer).
    int channel = -1;

  protected:
    void InternalDisable() override;

  private:
    float volume_ = 1;
    float pitch_ = 1;
};

}  // namespace engine
