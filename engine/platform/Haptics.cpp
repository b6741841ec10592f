/*
 * Plays vibration patterns through one process-wide backend that callers can replace.
 * SdlHaptics::Open takes the first device that supports rumble; Play starts undelayed pulses at
 * once and hands delayed ones to SDL timers, each with its own heap payload. Play, RumbleLater and
 * the destructor share the duty of freeing those payloads, so they must be changed together.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::unique_ptr<HapticsBackend>& Current() {
    static std::unique_ptr<HapticsBackend> b = std::make_unique<NullHaptics>();
    return b;
}

struct DelayedRumble {
    SDL_Haptic* device;
    float strength;
    Uint32 ms;
};

Uint32 RumbleLater(Uint32, void* param) {
    auto* r = static_cast<DelayedRumble*>(param);
    SDL_HapticRumblePlay(r->device, r->strength, r->ms);
    delete r;
    return 0;  // once
}
}  // namespace

HapticsBackend& Haptics::backend() {
    return *Current();
}

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> b) {
    // Replacing null here lets backend() dereference the slot unchecked. The assignment destroys
    // the old backend, so references to it dangle.
    Current() = b ? std::move(b) : std::make_unique<NullHaptics>();
}

std::unique_ptr<SdlHaptics> SdlHaptics::Open() {
    const bool owns =
        SDL_WasInit(SDL_INIT_HAPTIC | SDL_INIT_TIMER) != (SDL_INIT_HAPTIC | SDL_INIT_TIMER);
    if (owns && SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_TIMER) != 0) {
        Log::InfoParts("haptics: none (", SDL_GetError(), ")");
        return nullptr;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            std::unique_ptr<SdlHaptics> out(new SdlHaptics());
            out->device_ = h;
            out->ownsSubsystem_ = owns;
            Log::InfoParts("haptics: ", SDL_HapticName(i) ? SDL_HapticName(i) : "device");
            return out;
        }
        SDL_HapticClose(h);
    }
    if (owns) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

SdlHaptics::~SdlHaptics() {
    // A pending timer's payload is deleted here because its callback will not run. Once a timer
    // has fired and ended, RumbleLater has deleted the payload and SDL_RemoveTimer finds no timer.
    for (auto [id, param] : timers_)
        if (SDL_RemoveTimer(id) == SDL_TRUE) delete static_cast<DelayedRumble*>(param);
    if (device_) SDL_HapticClose(static_cast<SDL_Haptic*>(device_));
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(const HapticPattern& pattern) {
    auto* h = static_cast<SDL_Haptic*>(device_);
    if (!h) return;
    for (const HapticPulse& p : pattern) {
        const float strength = std::clamp(p.strength, 0.0f, 1.0f);
        const Uint32 ms = static_cast<Uint32>(std::max(p.durationMs, 0));
        // With delays 0 and 200, the first pulse starts now and the second gets a timer. If
        // SDL_AddTimer returns 0, no callback will free the payload.
        if (p.delayMs <= 0)
            SDL_HapticRumblePlay(h, strength, ms);
        else if (auto* r = new DelayedRumble{h, strength, ms};
                 const SDL_TimerID id =
                     SDL_AddTimer(static_cast<Uint32>(p.delayMs), RumbleLater, r))
            timers_.emplace_back(id, r);
        else
            delete r;
    }
}

}  // namespace engine
