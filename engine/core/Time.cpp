/*
 * Keeps one process-wide clock with three running totals: scaled game time, real time and
 * fixed-step time. BeginFrame advances the first two; between BeginFixedStep and EndFixedStep,
 * time() and deltaTime() switch to the fixed values, so those two calls must be paired.
 */
#include "engine/core/Time.h"

namespace engine {
namespace {
struct Clock {
    double time = 0;
    double fixedTime = 0;
    double unscaled = 0;
    float dt = 0;
    float unscaledDt = 0;
    float scale = 1;
    long frames = 0;
    bool inFixed = false;
};
Clock g_clock;
}  // namespace

float Time::time() {
    return static_cast<float>(g_clock.inFixed ? g_clock.fixedTime : g_clock.time);
}
float Time::deltaTime() {
    return g_clock.inFixed ? kFixedDeltaTime : g_clock.dt;
}
float Time::unscaledTime() {
    return static_cast<float>(g_clock.unscaled);
}
float Time::unscaledDeltaTime() {
    return g_clock.unscaledDt;
}
float Time::timeScale() {
    return g_clock.scale;
}
void Time::SetTimeScale(float s) {
    g_clock.scale = s < 0 ? 0 : s;
}
long Time::frameCount() {
    return g_clock.frames;
}
bool Time::inFixedStep() {
    return g_clock.inFixed;
}

void Time::Reset() {
    g_clock = Clock{};
}
void Time::BeginFrame(float unscaledDt) {
    g_clock.unscaledDt = unscaledDt;
    g_clock.unscaled += unscaledDt;
    g_clock.dt = unscaledDt * g_clock.scale;
    g_clock.time += g_clock.dt;
    ++g_clock.frames;
}
void Time::BeginFixedStep() {
    g_clock.inFixed = true;
}
void Time::EndFixedStep() {
    // Advanced at the end of the step, so after a Reset the first step reads time() as 0 and the
    // second as 0.02.
    g_clock.fixedTime += kFixedDeltaTime;
    g_clock.inFixed = false;
}

}  // namespace engine
