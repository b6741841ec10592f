#pragma once
// Timed sequences as C++20 coroutines. A behaviour starts one by name:
//
//   Sequence Glow() { while (t < 0.3f) { ...; co_await EndOfFrame(); t += Time::deltaTime(); } }
//   StartSequence("Glow", Glow());
//
// A sequence runs at once up to its first co_await, then is resumed by the Scene:
// Seconds (game time), RealSeconds (unscaled), NextFrame (after this frame's updates of the
// next frame) and EndOfFrame (after the frame is drawn). It is destroyed when it finishes,
// when stopped by name, when started again under the same name, or when its object is
// deactivated or destroyed.
#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;  // for GameTime / RealTime
    long frame = 0;    // frame in which the wait began (NextFrame / EndOfFrame)
};

class Sequence {
  public:
    struct promise_type {
        WaitState wait;
        Sequence get_return_object() {
            return Sequence{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

  private:
    Handle h_;
};

// Awaitables. Each records what the sequence waits for; the Scene resumes it.
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept { h.promise().wait = state; }
    void await_resume() const noexcept {}
};

// Serial of the phase that is resuming sequences now; the Scene opens a new one per phase.
long CurrentPhaseSerial();
long NextPhaseSerial();

WaitAwaiter Seconds(float s);      // game seconds (scaled by Time::timeScale)
WaitAwaiter RealSeconds(float s);  // unscaled seconds
WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();

}  // namespace engine
