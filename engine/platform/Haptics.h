#pragma once
// Haptics: short vibration patterns on the phone's vibrator or a gamepad's rumble motor. The
// game plays named patterns; a backend turns each pulse into rumble. The null backend (the
// default) records what would have played, for tests and headless runs. Main thread only.
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// One buzz: `strength` 0..1 for `durationMs`, starting `delayMs` after the pattern starts.
struct HapticPulse {
    float strength = 1;
    int durationMs = 0;
    int delayMs = 0;
    bool operator==(const HapticPulse&) const = default;
};
using HapticPattern = std::vector<HapticPulse>;

class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    virtual void Play(const HapticPattern& pattern) = 0;
    // False when no motor is there to play on (played patterns are then dropped).
    virtual bool available() const = 0;
};

// Records every pattern it is given; plays nothing.
class NullHaptics : public HapticsBackend {
  public:
    void Play(const HapticPattern& pattern) override { played.push_back(pattern); }
    bool available() const override { return true; }
    std::vector<HapticPattern> played;
};

// SDL_Haptic rumble on the first device that offers it (a phone's vibrator shows up as a
// haptic device on SDL's mobile ports, a gamepad's motors on desktop). Delayed pulses run on
// an SDL timer.
class SdlHaptics : public HapticsBackend {
  public:
    // nullptr when SDL finds no haptic device with rumble.
    static std::unique_ptr<SdlHaptics> Open();
    ~SdlHaptics() override;
    void Play(const HapticPattern& pattern) override;
    bool available() const override { return device_ != nullptr; }

  private:
    SdlHaptics() = default;
    void* device_ = nullptr;  // SDL_Haptic*
    bool ownsSubsystem_ = false;
    // Timers of delayed pulses with what they carry; removed when the device closes so none
    // fires on a closed device.
    std::vector<std::pair<int, void*>> timers_;
};

class Haptics {
  public:
    // The backend in use (a NullHaptics until one is set); never null.
    static HapticsBackend& backend();
    // Takes ownership; nullptr goes back to a fresh NullHaptics.
    static void SetBackend(std::unique_ptr<HapticsBackend> b);
    static void Play(const HapticPattern& pattern) { backend().Play(pattern); }
};

}  // namespace engine
