#pragma once
// Game-wide clock, advanced by the Scene. All values in seconds.
// time() is game time (scaled); inside a physics step it reads the fixed-step clock.
namespace engine {

class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;

    static float time();               // game seconds since start (fixed clock during a step)
    static float deltaTime();          // this frame's game seconds (the step length during a step)
    static float unscaledTime();       // real seconds since start, ignoring timeScale
    static float unscaledDeltaTime();  // this frame's real seconds
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float timeScale();
    static void SetTimeScale(float s);
    static long frameCount();
    static bool inFixedStep();

    // Scene-side controls.
    static void Reset();
    static void BeginFrame(float unscaledDt);
    static void BeginFixedStep();
    static void EndFixedStep();
};

}  // namespace engine
