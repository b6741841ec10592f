#pragma once
// Easing curves. The common form is Name(a, b, t, d): the value at elapsed time t of a move from
// a (at t = 0) to b (at t = d); t and d in the same unit. Only LinearTween clamps t, so callers
// keep t in [0, d]. d must not be 0. Vector forms ease each component alike, except the
// elastic ones, whose amplitude follows the direction of b - a.
#include "engine/core/Math.h"

class EzLerp {
  public:
    using Vec3 = engine::Vec3;
    using Vec4 = engine::Vec4;
    using Color = engine::Color;

    // Straight line; t is clamped to [0, d].
    static float LinearTween(float a, float b, float t, float d);
    static Vec3 LinearTween(Vec3 a, Vec3 b, float t, float d);
    // Red, green and blue as the scalar form; the result's alpha is always 0.
    static Color LinearTween(Color a, Color b, float t, float d);

    // The in-out quadratic curve (same as EaseInOutQuad); the colour form eases all four channels.
    static float EaseInOut(float a, float b, float t, float d);
    static Vec3 EaseInOut(Vec3 a, Vec3 b, float t, float d);
    static Color EaseInOut(Color a, Color b, float t, float d);

    static float EaseInQuad(float a, float b, float t, float d);
    static Vec3 EaseInQuad(Vec3 a, Vec3 b, float t, float d);
    static float EaseOutQuad(float a, float b, float t, float d);
    static Vec3 EaseOutQuad(Vec3 a, Vec3 b, float t, float d);
    static float EaseInOutQuad(float a, float b, float t, float d);
    static Vec3 EaseInOutQuad(Vec3 a, Vec3 b, float t, float d);

    static float EaseInCubic(float a, float b, float t, float d);
    static Vec3 EaseInCubic(Vec3 a, Vec3 b, float t, float d);
    // Red, green and blue eased; the result keeps a's alpha.
    static Color EaseInCubic(Color a, Color b, float t, float d);
    static float EaseOutCubic(float a, float b, float t, float d);
    static Vec3 EaseOutCubic(Vec3 a, Vec3 b, float t, float d);
    // Red, green and blue eased; the result's alpha is always 0.
    static Color EaseOutCubic(Color a, Color b, float t, float d);
    static float EaseInOutCubic(float a, float b, float t, float d);
    static Vec3 EaseInOutCubic(Vec3 a, Vec3 b, float t, float d);

    static float EaseInQuart(float a, float b, float t, float d);
    static Vec3 EaseInQuart(Vec3 a, Vec3 b, float t, float d);
    static float EaseOutQuart(float a, float b, float t, float d);
    static Vec3 EaseOutQuart(Vec3 a, Vec3 b, float t, float d);
    static float EaseInOutQuart(float a, float b, float t, float d);
    static Vec3 EaseInOutQuart(Vec3 a, Vec3 b, float t, float d);

    static float EaseInQuint(float a, float b, float t, float d);
    static Vec3 EaseInQuint(Vec3 a, Vec3 b, float t, float d);
    static float EaseOutQuint(float a, float b, float t, float d);
    static Vec3 EaseOutQuint(Vec3 a, Vec3 b, float t, float d);
    static float EaseInOutQuint(float a, float b, float t, float d);
    static Vec3 EaseInOutQuint(Vec3 a, Vec3 b, float t, float d);

    static float EaseInSine(float a, float b, float t, float d);
    static Vec3 EaseInSine(Vec3 a, Vec3 b, float t, float d);
    static float EaseOutSine(float a, float b, float t, float d);
    static Vec3 EaseOutSine(Vec3 a, Vec3 b, float t, float d);
    static float EaseInOutSine(float a, float b, float t, float d);
    static Vec3 EaseInOutSine(Vec3 a, Vec3 b, float t, float d);

    // The expo curves never quite reach their ends: a + (b - a) / 1024 at t = 0 for EaseInExpo,
    // b - (b - a) / 1024 at t = d for EaseOutExpo, and half those offsets for EaseInOutExpo.
    static float EaseInExpo(float a, float b, float t, float d);
    static Vec3 EaseInExpo(Vec3 a, Vec3 b, float t, float d);
    static float EaseOutExpo(float a, float b, float t, float d);
    static Vec3 EaseOutExpo(Vec3 a, Vec3 b, float t, float d);
    static float EaseInOutExpo(float a, float b, float t, float d);
    static Vec3 EaseInOutExpo(Vec3 a, Vec3 b, float t, float d);

    static float EaseInCirc(float a, float b, float t, float d);
    static Vec3 EaseInCirc(Vec3 a, Vec3 b, float t, float d);
    static float EaseOutCirc(float a, float b, float t, float d);
    static Vec3 EaseOutCirc(Vec3 a, Vec3 b, float t, float d);
    static float EaseInOutCirc(float a, float b, float t, float d);
    static Vec3 EaseInOutCirc(Vec3 a, Vec3 b, float t, float d);

    // Elastic: m is the amplitude (below |b - a| it becomes b - a), p the period in the unit of
    // t, or -1 for 0.3 * d (0.45 * d for the in-out form).
    static float EaseInElastic(float a, float b, float t, float m, float p, float d);
    static Vec3 EaseInElastic(Vec3 a, Vec3 b, float t, float m, float p, float d);
    static float EaseOutElastic(float a, float b, float t, float m, float p, float d);
    static Vec3 EaseOutElastic(Vec3 a, Vec3 b, float t, float m, float p, float d);
    static float EaseInOutElastic(float a, float b, float t, float m, float p, float d);
    static Vec3 EaseInOutElastic(Vec3 a, Vec3 b, float t, float m, float p, float d);

    // Back: s is the overshoot; 1.70158 gives the usual 10 % dip.
    static float EaseInBack(float a, float b, float t, float s, float d);
    static Vec3 EaseInBack(Vec3 a, Vec3 b, float t, float s, float d);
    static float EaseOutBack(float a, float b, float t, float s, float d);
    static Vec3 EaseOutBack(Vec3 a, Vec3 b, float t, float s, float d);
    static float EaseInOutBack(float a, float b, float t, float s, float d);
    static Vec3 EaseInOutBack(Vec3 a, Vec3 b, float t, float s, float d);

    static float EaseInBounce(float a, float b, float t, float d);
    static Vec3 EaseInBounce(Vec3 a, Vec3 b, float t, float d);
    // Touches b at t / d = 1/2.75, 2/2.75, 2.5/2.75 and 1.
    static float EaseOutBounce(float a, float b, float t, float d);
    static Vec3 EaseOutBounce(Vec3 a, Vec3 b, float t, float d);
    static float EaseInOutBounce(float a, float b, float t, float d);
    static Vec3 EaseInOutBounce(Vec3 a, Vec3 b, float t, float d);

    // (r, g, b, a) <-> (x, y, z, w).
    static Vec4 Color2Vector(Color c);
    static Color Vector2Color(Vec4 v);
};
