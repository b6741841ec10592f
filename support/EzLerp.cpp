/*
 * Computes easing curves that carry a value from a to b while t runs from 0 to d. The scalar
 * functions hold the formulas; most vector forms apply them to x, y and z separately, but the
 * elastic ones work on the length of the change, so that the motion stays on one line. The
 * functions keep no state. d is a divisor and must not be zero, and apart from LinearTween they do
 * not clamp t, so callers keep it within 0 to d.
 */
#include "support/EzLerp.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::Color;
using engine::kPi;
using engine::Vec3;

constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;
// This is 2.75 squared, so the first arc, kBounce * tau * tau, reaches exactly 1 at tau = 1 /
// 2.75.
constexpr float kBounce = 7.5625f;

using Curve = float (*)(float, float, float, float);
using BackCurve = float (*)(float, float, float, float, float);

// The curve is a template argument, so it is fixed at compile time. Callers cast the name to Curve
// to pick the scalar overload from the set.
template <Curve F>
Vec3 PerComponent(Vec3 a, Vec3 b, float t, float d) {
    return Vec3{F(a.x, b.x, t, d), F(a.y, b.y, t, d), F(a.z, b.z, t, d)};
}

// The same for curves with an overshoot s, which stands before d in the argument order.
template <BackCurve F>
Vec3 PerComponent(Vec3 a, Vec3 b, float t, float s, float d) {
    return Vec3{F(a.x, b.x, t, s, d), F(a.y, b.y, t, s, d), F(a.z, b.z, t, s, d)};
}

float Pow2(float x) {
    return std::exp2(x);
}

// Period and phase shared by the elastic curves. A zero amplitude counts as "not given", so
// a == b with m == 0 gives a flat curve rather than asin(0 / 0).
struct ElasticShape {
    float period;
    float shift;
    // True when b - a itself serves as the amplitude, false when the caller's m does.
    bool amplitudeIsChange;
};

ElasticShape ShapeOf(float changeLength, float ratio, float m, float p, float defaultPeriod) {
    const float period = p == -1.0f ? defaultPeriod : p;
    // An m smaller than the change would make the ratio exceed 1, where asin has no value, so the
    // change is used instead.
    if (m < changeLength || m == 0.0f) return {period, period / 4.0f, true};
    return {period, period / kTwoPi * std::asin(ratio), false};
}

// The size test uses the absolute change, but the ratio keeps its sign: a falling change gets a
// negative shift, which suits the positive amplitude m.
ElasticShape ScalarShape(float c, float m, float p, float defaultPeriod) {
    return ShapeOf(std::fabs(c), c / m, m, p, defaultPeriod);
}

// A length has no sign, so the direction comes from VectorAmplitude instead.
ElasticShape VectorShape(Vec3 c, float m, float p, float defaultPeriod) {
    const float len = c.Length();
    return ShapeOf(len, len / m, m, p, defaultPeriod);
}

// Points along the change with length m. For c = (3, 4, 0) and m = 10 it is (6, 8, 0).
Vec3 VectorAmplitude(const ElasticShape& shape, Vec3 c, float m) {
    return shape.amplitudeIsChange ? c : c.Normalized() * m;
}

// The oscillating factors; the amplitude multiplies them outside.
float InElasticWave(float v, float d, const ElasticShape& e) {
    return Pow2(10.0f * v) * std::sin((v * d - e.shift) * kTwoPi / e.period);
}

// The envelope shrinks from 1 at v = 0 to 1/1024 at v = 1.
float OutElasticWave(float v, float d, const ElasticShape& e) {
    return Pow2(-10.0f * v) * std::sin((v * d - e.shift) * kTwoPi / e.period);
}

}  // namespace

float EzLerp::LinearTween(float a, float b, float t, float d) {
    // Times outside the range hold the end values: from 10 to 20 with d = 2, t = 3 gives 20.
    const float clamped = std::max(0.0f, std::min(d, t));
    return a + (b - a) * clamped / d;
}

Vec3 EzLerp::LinearTween(Vec3 a, Vec3 b, float t, float d) {
    return PerComponent<static_cast<Curve>(&EzLerp::LinearTween)>(a, b, t, d);
}

// The result's alpha is 0 whatever the inputs hold. The colour forms differ in this: EaseInOut
// eases alpha, EaseInCubic keeps that of a, and EaseOutCubic also gives 0.
Color EzLerp::LinearTween(Color a, Color b, float t, float d) {
    return Color{LinearTween(a.r, b.r, t, d), LinearTween(a.g, b.g, t, d),
                 LinearTween(a.b, b.b, t, d), 0.0f};
}

float EzLerp::EaseInOut(float a, float b, float t, float d) {
    return EaseInOutQuad(a, b, t, d);
}

Vec3 EzLerp::EaseInOut(Vec3 a, Vec3 b, float t, float d) {
    return EaseInOutQuad(a, b, t, d);
}

Color EzLerp::EaseInOut(Color a, Color b, float t, float d) {
    return Color{EaseInOutQuad(a.r, b.r, t, d), EaseInOutQuad(a.g, b.g, t, d),
                 EaseInOutQuad(a.b, b.b, t, d), EaseInOutQuad(a.a, b.a, t, d)};
}

// Halfway through the time a quarter of the change is done.
float EzLerp::EaseInQuad(float a, float b, float t, float d) {
    const float tau = t / d;
    return a + (b - a) * tau * tau;
}

// The factor works out as 2 * tau - tau * tau, so halfway through the time three quarters of the
// change is done.
float EzLerp::EaseOutQuad(float a, float b, float t, float d) {
    const float tau = t / d;
    return a - (b - a) * tau * (tau - 2.0f);
}

// u runs from 0 to 2, one unit for each half. At u = 1 both branches give a + half, so the curve
// has no jump.
float EzLerp::EaseInOutQuad(float a, float b, float t, float d) {
    const float half = (b - a) / 2.0f;
    const float u = t / (d / 2.0f);
    if (u < 1.0f) return a + half * u * u;
    const float v = u - 1.0f;
    return a - half * (v * (v - 2.0f) - 1.0f);
}

float EzLerp::EaseInCubic(float a, float b, float t, float d) {
    const float tau = t / d;
    return a + (b - a) * tau * tau * tau;
}

Color EzLerp::EaseInCubic(Color a, Color b, float t, float d) {
    return Color{EaseInCubic(a.r, b.r, t, d), EaseInCubic(a.g, b.g, t, d),
                 EaseInCubic(a.b, b.b, t, d), a.a};
}

// v runs from -1 to 0, which turns the ease-in shape round to finish slowly at b.
float EzLerp::EaseOutCubic(float a, float b, float t, float d) {
    const float v = t / d - 1.0f;
    return a + (b - a) * (v * v * v + 1.0f);
}

Color EzLerp::EaseOutCubic(Color a, Color b, float t, float d) {
    return Color{EaseOutCubic(a.r, b.r, t, d), EaseOutCubic(a.g, b.g, t, d),
                 EaseOutCubic(a.b, b.b, t, d), 0.0f};
}

// The second half measures v back from the end. At u = 1, v is -1 and the bracket is -1 + 2 = 1,
// meeting the first half at a + half.
float EzLerp::EaseInOutCubic(float a, float b, float t, float d) {
    const float half = (b - a) / 2.0f;
    const float u = t / (d / 2.0f);
    if (u < 1.0f) return a + half * u * u * u;
    const float v = u - 2.0f;
    return a + half * (v * v * v + 2.0f);
}

float EzLerp::EaseInQuart(float a, float b, float t, float d) {
    const float tau = t / d;
    return a + (b - a) * tau * tau * tau * tau;
}

// An even power loses the sign of v, so the change is subtracted here where the cubic and quintic
// forms add it.
float EzLerp::EaseOutQuart(float a, float b, float t, float d) {
    const float v = t / d - 1.0f;
    return a - (b - a) * (v * v * v * v - 1.0f);
}

// The second half subtracts for the same reason: at v = -1 the bracket is 1 - 2 = -1, which again
// gives a + half.
float EzLerp::EaseInOutQuart(float a, float b, float t, float d) {
    const float half = (b - a) / 2.0f;
    const float u = t / (d / 2.0f);
    if (u < 1.0f) return a + half * u * u * u * u;
    const float v = u - 2.0f;
    return a - half * (v * v * v * v - 2.0f);
}

float EzLerp::EaseInQuint(float a, float b, float t, float d) {
    const float tau = t / d;
    return a + (b - a) * tau * tau * tau * tau * tau;
}

float EzLerp::EaseOutQuint(float a, float b, float t, float d) {
    const float v = t / d - 1.0f;
    return a + (b - a) * (v * v * v * v * v + 1.0f);
}

float EzLerp::EaseInOutQuint(float a, float b, float t, float d) {
    const float half = (b - a) / 2.0f;
    const float u = t / (d / 2.0f);
    if (u < 1.0f) return a + half * u * u * u * u * u;
    const float v = u - 2.0f;
    return a + half * (v * v * v * v * v + 2.0f);
}

// A quarter of a cosine wave: halfway through the time about 0.29 of the change is done.
float EzLerp::EaseInSine(float a, float b, float t, float d) {
    const float c = b - a;
    return a + c - c * std::cos(t / d * kHalfPi);
}

float EzLerp::EaseOutSine(float a, float b, float t, float d) {
    return a + (b - a) * std::sin(t / d * kHalfPi);
}

// The cosine goes from 1 to -1, so the factor applied to the change goes from 0 to 1.
float EzLerp::EaseInOutSine(float a, float b, float t, float d) {
    return a - (b - a) / 2.0f * (std::cos(kPi * (t / d)) - 1.0f);
}

// Reaches b exactly at t = d, but at t = 0 the factor is 2^-10, so the curve begins 1/1024 of the
// change away from a.
float EzLerp::EaseInExpo(float a, float b, float t, float d) {
    return a + (b - a) * Pow2(10.0f * (t / d - 1.0f));
}

// The mirror case: exact at a, and 1/1024 of the change short of b at t = d.
float EzLerp::EaseOutExpo(float a, float b, float t, float d) {
    return a + (b - a) * (1.0f - Pow2(-10.0f * (t / d)));
}

float EzLerp::EaseInOutExpo(float a, float b, float t, float d) {
    const float half = (b - a) / 2.0f;
    const float u = t / (d / 2.0f);
    // At u = 1 the power is 1 in both branches, so the halves meet at a + half.
    if (u < 1.0f) return a + half * Pow2(10.0f * (u - 1.0f));
    return a + half * (2.0f - Pow2(-10.0f * (u - 1.0f)));
}

// t must stay within the range, because tau above 1 puts a negative number under the root and
// gives NaN. For tau = 0.6 the root is 0.8 and 0.2 of the change is done.
float EzLerp::EaseInCirc(float a, float b, float t, float d) {
    const float tau = t / d;
    return a - (b - a) * (std::sqrt(1.0f - tau * tau) - 1.0f);
}

// For tau = 0.4, v is -0.6 and 0.8 of the change is done.
float EzLerp::EaseOutCirc(float a, float b, float t, float d) {
    const float v = t / d - 1.0f;
    return a + (b - a) * std::sqrt(1.0f - v * v);
}

float EzLerp::EaseInOutCirc(float a, float b, float t, float d) {
    const float half = (b - a) / 2.0f;
    const float u = t / (d / 2.0f);
    if (u < 1.0f) return a - half * (std::sqrt(1.0f - u * u) - 1.0f);
    const float v = u - 2.0f;
    return a + half * (std::sqrt(1.0f - v * v) + 1.0f);
}

// The early returns make both ends exact. In between the curve swings to either side of a: with m
// = 0, the default period and d = 1, t = 0.5 gives a envelope of 1/32 and a sine of 0.5, so the
// value is a - c/64.
float EzLerp::EaseInElastic(float a, float b, float t, float m, float p, float d) {
    if (t == 0.0f) return a;
    const float tau = t / d;
    if (tau == 1.0f) return b;
    const float c = b - a;
    const ElasticShape e = ScalarShape(c, m, p, 0.3f * d);
    const float amplitude = e.amplitudeIsChange ? c : m;
    return a - amplitude * InElasticWave(tau - 1.0f, d, e);
}

// Differs from the scalar form in taking the amplitude as a vector, so the swing stays on the line
// through a and b.
Vec3 EzLerp::EaseInElastic(Vec3 a, Vec3 b, float t, float m, float p, float d) {
    if (t == 0.0f) return a;
    const float tau = t / d;
    if (tau == 1.0f) return b;
    const Vec3 c = b - a;
    const ElasticShape e = VectorShape(c, m, p, 0.3f * d);
    return a - VectorAmplitude(e, c, m) * InElasticWave(tau - 1.0f, d, e);
}

// Swings about b and settles there. With the settings m = 0, p = -1 and d = 1, t = 0.5 gives b +
// c/64, just past the target.
float EzLerp::EaseOutElastic(float a, float b, float t, float m, float p, float d) {
    if (t == 0.0f) return a;
    const float tau = t / d;
    if (tau == 1.0f) return b;
    const float c = b - a;
    const ElasticShape e = ScalarShape(c, m, p, 0.3f * d);
    const float amplitude = e.amplitudeIsChange ? c : m;
    return a + c + amplitude * OutElasticWave(tau, d, e);
}

Vec3 EzLerp::EaseOutElastic(Vec3 a, Vec3 b, float t, float m, float p, float d) {
    if (t == 0.0f) return a;
    const float tau = t / d;
    if (tau == 1.0f) return b;
    const Vec3 c = b - a;
    const ElasticShape e = VectorShape(c, m, p, 0.3f * d);
    return a + c + VectorAmplitude(e, c, m) * OutElasticWave(tau, d, e);
}

// The default period is 1.5 times longer, 0.45 * d. v runs from -1 to 1 and picks the growing wave
// before the middle and the fading one after it; the factor 0.5 lets both meet at a + c/2.
float EzLerp::EaseInOutElastic(float a, float b, float t, float m, float p, float d) {
    if (t == 0.0f) return a;
    const float u = t / (d / 2.0f);
    if (u == 2.0f) return b;
    const float c = b - a;
    const ElasticShape e = ScalarShape(c, m, p, 0.3f * 1.5f * d);
    const float amplitude = e.amplitudeIsChange ? c : m;
    const float v = u - 1.0f;
    if (u < 1.0f) return a - 0.5f * amplitude * InElasticWave(v, d, e);
    return a + c + 0.5f * amplitude * OutElasticWave(v, d, e);
}

Vec3 EzLerp::EaseInOutElastic(Vec3 a, Vec3 b, float t, float m, float p, float d) {
    if (t == 0.0f) return a;
    const float u = t / (d / 2.0f);
    if (u == 2.0f) return b;
    const Vec3 c = b - a;
    const ElasticShape e = VectorShape(c, m, p, 0.3f * 1.5f * d);
    const Vec3 amplitude = VectorAmplitude(e, c, m);
    const float v = u - 1.0f;
    if (u < 1.0f) return a - 0.5f * amplitude * InElasticWave(v, d, e);
    return a + c + 0.5f * amplitude * OutElasticWave(v, d, e);
}

// Pulls back behind a while tau is below s / (s + 1). With s = 1, tau = 0.25 gives -0.03125 of the
// change; s = 0 leaves the plain cubic.
float EzLerp::EaseInBack(float a, float b, float t, float s, float d) {
    const float tau = t / d;
    return a + (b - a) * tau * tau * ((s + 1.0f) * tau - s);
}

// Overshoots b and returns. With s = 1, tau = 0.75 gives 1.03125 of the change.
float EzLerp::EaseOutBack(float a, float b, float t, float s, float d) {
    const float v = t / d - 1.0f;
    return a + (b - a) * (v * v * ((s + 1.0f) * v + s) + 1.0f);
}

float EzLerp::EaseInOutBack(float a, float b, float t, float s, float d) {
    const float half = (b - a) / 2.0f;
    // The overshoot is enlarged because each half covers just half of the change. It cancels out
    // at u = 1, where both branches give a + half.
    const float s2 = s * 1.525f;
    const float u = t / (d / 2.0f);
    if (u < 1.0f) return a + half * u * u * ((s2 + 1.0f) * u - s2);
    const float v = u - 2.0f;
    return a + half * (v * v * ((s2 + 1.0f) * v + s2) + 2.0f);
}

// Runs EaseOutBounce backwards in time, starting from 0 so that it returns a part of the change.
// At t = 0 that part is the whole of c, and the result is a.
float EzLerp::EaseInBounce(float a, float b, float t, float d) {
    const float c = b - a;
    return a + c - EaseOutBounce(0.0f, c, d - t, d);
}

// The breakpoints compare with "<": a tau exactly on one belongs to the next bounce.
float EzLerp::EaseOutBounce(float a, float b, float t, float d) {
    const float c = b - a;
    const float tau = t / d;
    if (tau < 1.0f / 2.75f) return a + c * (kBounce * tau * tau);
    if (tau < 2.0f / 2.75f) {
        // v is measured from the middle of this bounce, where the value dips to 0.75. At either
        // edge v is 0.5 / 2.75 in size, which adds 0.25 and brings the value back to 1, so
        // neighbouring arcs join.
        const float v = tau - 1.5f / 2.75f;
        return a + c * (kBounce * v * v + 0.75f);
    }
    if (tau < 2.5f / 2.75f) {
        const float v = tau - 2.25f / 2.75f;
        return a + c * (kBounce * v * v + 0.9375f);
    }
    // The low points are 1 - 1/4, 1 - 1/16 and 1 - 1/64. At tau = 1 the last arc adds 0.015625 and
    // lands on b.
    const float v = tau - 2.625f / 2.75f;
    return a + c * (kBounce * v * v + 0.984375f);
}

// Each half plays a full bounce at double speed and half size. At t = d / 2 the second branch
// starts with a bounce of 0, giving a + c/2.
float EzLerp::EaseInOutBounce(float a, float b, float t, float d) {
    const float c = b - a;
    if (t < d / 2.0f) return a + 0.5f * (c - EaseOutBounce(0.0f, c, d - 2.0f * t, d));
    return a + 0.5f * c + 0.5f * EaseOutBounce(0.0f, c, 2.0f * t - d, d);
}

// Vector forms of the per-component curves.
#define EZLERP_VECTOR_FORM(Name)                                            \
    Vec3 EzLerp::Name(Vec3 a, Vec3 b, float t, float d) {                   \
        return PerComponent<static_cast<Curve>(&EzLerp::Name)>(a, b, t, d); \
    }
// A separate macro because these curves take the extra s and need the cast to BackCurve.
#define EZLERP_VECTOR_BACK_FORM(Name)                                              \
    Vec3 EzLerp::Name(Vec3 a, Vec3 b, float t, float s, float d) {                 \
        return PerComponent<static_cast<BackCurve>(&EzLerp::Name)>(a, b, t, s, d); \
    }

// The elastic curves are absent from this list because their vector forms are written out above. A
// new per-component curve needs its scalar overload and a line here.
EZLERP_VECTOR_FORM(EaseInQuad)
EZLERP_VECTOR_FORM(EaseOutQuad)
EZLERP_VECTOR_FORM(EaseInOutQuad)
EZLERP_VECTOR_FORM(EaseInCubic)
EZLERP_VECTOR_FORM(EaseOutCubic)
EZLERP_VECTOR_FORM(EaseInOutCubic)
EZLERP_VECTOR_FORM(EaseInQuart)
EZLERP_VECTOR_FORM(EaseOutQuart)
EZLERP_VECTOR_FORM(EaseInOutQuart)
EZLERP_VECTOR_FORM(EaseInQuint)
EZLERP_VECTOR_FORM(EaseOutQuint)
EZLERP_VECTOR_FORM(EaseInOutQuint)
EZLERP_VECTOR_FORM(EaseInSine)
EZLERP_VECTOR_FORM(EaseOutSine)
EZLERP_VECTOR_FORM(EaseInOutSine)
EZLERP_VECTOR_FORM(EaseInExpo)
EZLERP_VECTOR_FORM(EaseOutExpo)
EZLERP_VECTOR_FORM(EaseInOutExpo)
EZLERP_VECTOR_FORM(EaseInCirc)
EZLERP_VECTOR_FORM(EaseOutCirc)
EZLERP_VECTOR_FORM(EaseInOutCirc)
EZLERP_VECTOR_FORM(EaseInBounce)
EZLERP_VECTOR_FORM(EaseOutBounce)
EZLERP_VECTOR_FORM(EaseInOutBounce)
EZLERP_VECTOR_BACK_FORM(EaseInBack)
EZLERP_VECTOR_BACK_FORM(EaseOutBack)
EZLERP_VECTOR_BACK_FORM(EaseInOutBack)

#undef EZLERP_VECTOR_FORM
#undef EZLERP_VECTOR_BACK_FORM

engine::Vec4 EzLerp::Color2Vector(Color c) {
    // The channels go to x, y, z and w in the order r, g, b, a. Vector2Color uses the same order,
    // so a round trip returns the same colour, alpha included.
    return engine::Vec4{c.r, c.g, c.b, c.a};
}

Color EzLerp::Vector2Color(engine::Vec4 v) {
    return Color{v.x, v.y, v.z, v.w};
}
