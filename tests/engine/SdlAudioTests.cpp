#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;

// Builds a 440 Hz sine as one stream of samples. The peak of 8000 is about a quarter of the short
// range, so the cast cannot overflow. The sample count is truncated, which shortens a clip by less
// than one sample.
AudioClipPtr Tone(const std::string& name, float seconds) {
    std::vector<short> s(static_cast<size_t>(seconds * AudioClip::kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<short>(8000 * std::sin(6.2831853 * 440.0 * i / AudioClip::kRate));
    return std::make_shared<AudioClip>(name, std::move(s));
}

// The device's own clock: the bytes the mixer has handed to it. The dummy driver takes them at
// its own pace, which a busy machine slows down; waiting on it instead of on the wall clock
// keeps the timings of these tests true however loaded the machine is.
std::atomic<long long> g_mixedBytes{0};

void CountMixed(void*, Uint8*, int len) {
    g_mixedBytes += len;
}

double DeviceSeconds() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0) return 0;
    const double bytesPerSecond = double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    return static_cast<double>(g_mixedBytes.load()) / bytesPerSecond;
}

// Polls until `done` holds or the device has played `seconds` more; returns whether it held.
// A device that stopped altogether fails the wait after a minute instead of hanging the run.
template <typename F>
bool Within(double seconds, F done) {
    const double end = DeviceSeconds() + seconds;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (DeviceSeconds() < end && std::chrono::steady_clock::now() < giveUp) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Lets the device play `seconds` of sound.
void Play(double seconds) {
    Within(seconds, [] { return false; });
}

// The real mixer on SDL's dummy driver, which consumes sound in real time without a device.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto backend = engine::CreateSdlAudio();
        ASSERT_NE(backend, nullptr) << "the dummy audio driver should always open";
        // Installed globally so that sources going away tell this backend.
        Audio::SetBackend(std::move(backend));
        Mix_SetPostMix(CountMixed, nullptr);
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        Audio::SetBackend(nullptr);
    }
    engine::AudioBackend& backend() { return Audio::backend(); }
};

// Both clips last 50 ms, so a sound whose loop flag was ignored would run out at about the same
// time as the one-shot.
TEST_F(SdlAudioTest, OneShotEndsAndLoopKeepsGoingUntilStopped) {
    AudioSource shot, loop;
    shot.clip = Tone("shot", 0.05f);
    loop.clip = Tone("loop", 0.05f);
    loop.loop = true;
    shot.Play();
    loop.Play();
    EXPECT_TRUE(shot.isPlaying());
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_NE(shot.channel, loop.channel);
    EXPECT_TRUE(Within(1.0, [&] { return !shot.isPlaying(); }));
    EXPECT_TRUE(loop.isPlaying());
    loop.Stop();
    EXPECT_FALSE(loop.isPlaying());
}

TEST_F(SdlAudioTest, ReplayingASourceKeepsItsChannel) {
    AudioSource a, b;
    a.clip = b.clip = Tone("tone", 0.5f);
    a.Play();
    b.Play();
    const int channel = a.channel;
    // Played again while still sounding: the source restarts on the channel it holds instead of
    // taking another one beside b.
    a.Play();
    EXPECT_EQ(a.channel, channel);
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
}

TEST_F(SdlAudioTest, FinishedChannelGoesToAnotherSource) {
    AudioSource a, b;
    a.clip = Tone("short", 0.02f);
    b.clip = Tone("long", 0.5f);
    a.Play();
    const int channel = a.channel;
    // Fatal on failure, because the rest of the test needs a's channel to be free.
    ASSERT_TRUE(Within(1.0, [&] { return !a.isPlaying(); }));
    b.Play();
    EXPECT_EQ(b.channel, channel);  // the lowest free channel is reused
    // The channel is busy again, but with b's sound, so the answer must depend on who owns the
    // channel and not just on whether it is active.
    EXPECT_FALSE(a.isPlaying());
    a.Stop();  // must not stop b, which now owns that channel
    EXPECT_TRUE(b.isPlaying());
}

TEST_F(SdlAudioTest, PitchTwoPlaysInHalfTheTime) {
    const AudioClipPtr clip = Tone("second", 1.0f);
    AudioSource fast, normal;
    fast.clip = normal.clip = clip;
    fast.SetPitch(2.0f);
    fast.Play();
    normal.Play();
    // Half a second of the device's playing and a few of its buffers.
    EXPECT_TRUE(Within(0.6, [&] { return !fast.isPlaying(); }));
    EXPECT_TRUE(normal.isPlaying());
}

TEST_F(SdlAudioTest, VolumeReachesTheChannelWhilePlaying) {
    AudioSource s;
    s.clip = Tone("tone", 0.5f);
    s.SetVolume(0.5f);
    s.Play();
    // Mix_Volume takes channel -1 to mean all channels, so the test stops here unless the source
    // got a real one.
    ASSERT_GT(s.channel, 0);
    // A volume of -1 asks for the current value without changing it. With MIX_MAX_VOLUME at 128,
    // 0.5 gives 64 and 0.25 gives 32.
    EXPECT_EQ(Mix_Volume(s.channel, -1), MIX_MAX_VOLUME / 2);
    s.SetVolume(0.25f);
    EXPECT_EQ(Mix_Volume(s.channel, -1), MIX_MAX_VOLUME / 4);
}

TEST_F(SdlAudioTest, SoundSwitchStopsAndBlocksSources) {
    AudioSource s;
    s.clip = Tone("tone", 0.5f);
    // A looping sound cannot end by itself, so the silence checked below must come from the
    // switch.
    s.loop = true;
    s.Play();
    ASSERT_TRUE(s.isPlaying());
    backend().SetSoundEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    backend().SetSoundEnabled(true);
    s.Play();
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(SdlAudioTest, MusicSwitchSilencesAndResumesTheMusic) {
    const AudioClipPtr tune = Tone("tune", 0.1f);
    backend().PlayMusic(tune, 0.8f);
    EXPECT_TRUE(backend().IsMusicPlaying());
    Play(0.3);  // longer than the clip: music loops
    EXPECT_TRUE(backend().IsMusicPlaying());
    backend().SetMusicEnabled(false);
    EXPECT_FALSE(backend().IsMusicPlaying());
    backend().PlayMusic(tune, 0.8f);  // asked while off: waits for the switch
    EXPECT_FALSE(backend().IsMusicPlaying());
    backend().SetMusicEnabled(true);
    EXPECT_TRUE(backend().IsMusicPlaying());
    backend().StopMusic();
    EXPECT_FALSE(backend().IsMusicPlaying());
    backend().SetMusicEnabled(false);
    backend().SetMusicEnabled(true);
    EXPECT_FALSE(backend().IsMusicPlaying());
}

TEST_F(SdlAudioTest, SoundsNeverTakeTheMusicChannel) {
    backend().PlayMusic(Tone("tune", 0.5f), 1.0f);
    // One second is long enough for the first sounds to be still running when the last source
    // asks. A channel freed during the loop would be reused and push the count above 63.
    const AudioClipPtr clip = Tone("tone", 1.0f);
    std::vector<AudioSource> sources(80);
    int playing = 0;
    for (AudioSource& s : sources) {
        s.clip = clip;
        s.Play();
        playing += s.isPlaying() ? 1 : 0;
    }
    EXPECT_EQ(playing, 63);  // 64 channels, one kept for the music
    EXPECT_TRUE(backend().IsMusicPlaying());
}

TEST(NullAudioSwitches, NothingIsRecordedWhileSoundIsOff) {
    engine::NullAudio audio;
    AudioSource s;
    s.clip = Tone("tone", 0.1f);
    audio.Play(s);
    ASSERT_EQ(audio.played().size(), 1u);
    audio.SetSoundEnabled(false);
    // Switching sound off ends what was playing, yet the list of past plays keeps its entry.
    EXPECT_FALSE(audio.IsPlaying(s));
    audio.Play(s);
    EXPECT_EQ(audio.played().size(), 1u);
    audio.SetSoundEnabled(true);
    audio.Play(s);
    EXPECT_EQ(audio.played().size(), 2u);
    // This backend is not the global one, so the source going away would not be reported to it; it
    // is told by hand.
    audio.Forget(s);
}

TEST(NullAudioSwitches, ThePlayedListKeepsTheLatestSoundsInBoundedMemory) {
    // A long headless run once grew this list by megabytes a minute.
    engine::NullAudio audio;
    AudioSource s;
    s.clip = Tone("tone", 0.01f);
    for (size_t k = 0; k < 3 * engine::NullAudio::kMaxPlayed; ++k) {
        // The volume marks each entry with its turn, so the last check can tell that the newest
        // sound was kept.
        s.SetVolume(static_cast<float>(k % 1000) / 1000.0f);
        audio.Play(s);
    }
    EXPECT_LE(audio.played().size(), engine::NullAudio::kMaxPlayed);
    // The list may drop old entries in bulk, as long as at least half the limit remains.
    EXPECT_GE(audio.played().size(), engine::NullAudio::kMaxPlayed / 2);
    EXPECT_FLOAT_EQ(audio.played().back().volume,
                    static_cast<float>((3 * engine::NullAudio::kMaxPlayed - 1) % 1000) / 1000.0f);
    audio.Forget(s);
}

TEST(NullAudioSwitches, MusicAskedForWhileOffStartsWhenSwitchedOn) {
    engine::NullAudio audio;
    audio.SetMusicEnabled(false);
    audio.PlayMusic(Tone("tune", 0.1f), 1.0f);
    EXPECT_FALSE(audio.IsMusicPlaying());
    // The counter follows real starts, not requests: it stays 0 while music is off, becomes 1 at
    // the switch, and does not move when the switch is toggled after StopMusic.
    EXPECT_EQ(audio.musicStarts(), 0);
    audio.SetMusicEnabled(true);
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.musicStarts(), 1);
    audio.StopMusic();
    audio.SetMusicEnabled(false);
    audio.SetMusicEnabled(true);
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.musicStarts(), 1);
}

}  // namespace
