/*
 * Checks the EzLerp easing functions against their end values, known points along the way and the
 * special rules of the colour, bounce, elastic and back forms. The functions take different
 * argument lists, so a table wraps them into one (a, b, t, d) shape with a scalar and a vector
 * pointer per row. The general tests loop over that table or look up a row by name; the later ones
 * call EzLerp directly with their own overshoot, amplitude and period. The tests share nothing but
 * constant data, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/EzLerp.h"

using engine::Color;
using engine::Vec3;

namespace {

using Scalar = float (*)(float, float, float, float);
using Vector = Vec3 (*)(Vec3, Vec3, float, float);

// Gives the back curves a dip of about 10 % of the change, which
// OvershootDipsBelowTheStartAndAboveTheEnd works out. The EaseInBack and EaseOutBack values in
// kPoints were computed with this number, so changing it means recomputing them.
constexpr float kOvershoot = 1.70158f;

// Every curve in the (a, b, t, d) shape; elastic and back curves with fixed extra arguments.
struct Curve {
    // Printed in failure traces, used as the key for CurveNamed, and searched for "Elastic" by the
    // vector test. A renamed curve must be renamed in kPoints too.
    const char* name;
    // The field type picks the overload: the same &EzLerp::LinearTween written twice in a row
    // resolves to the float version here and to the Vec3 version in the next field. Lambdas in the
    // table must stay free of captures, or they no longer convert to a plain function pointer.
    Scalar scalar;
    Vector vector;
    float startOffset;  // value at t = 0 is a + startOffset * (b - a)
    float endOffset;    // value at t = d is b + endOffset * (b - a)
};

// The nonzero offsets belong to the exponential curves. 2^(10 * (t / d - 1)) is 2^-10 = 1/1024 at
// t = 0 instead of 0, so the in-curve starts that far along and the out-curve stops that far
// short. The in-out curve draws each half at half height, which leaves 1/2048 at both ends.
const std::vector<Curve>& AllCurves() {
    // Built on the first call and kept until the program ends, so references handed out here and
    // by CurveNamed stay valid.
    static const std::vector<Curve> curves = {
        {"LinearTween", &EzLerp::LinearTween, &EzLerp::LinearTween, 0, 0},
        {"EaseInOut", &EzLerp::EaseInOut, &EzLerp::EaseInOut, 0, 0},
        {"EaseInQuad", &EzLerp::EaseInQuad, &EzLerp::EaseInQuad, 0, 0},
        {"EaseOutQuad", &EzLerp::EaseOutQuad, &EzLerp::EaseOutQuad, 0, 0},
        {"EaseInOutQuad", &EzLerp::EaseInOutQuad, &EzLerp::EaseInOutQuad, 0, 0},
        {"EaseInCubic", &EzLerp::EaseInCubic, &EzLerp::EaseInCubic, 0, 0},
        {"EaseOutCubic", &EzLerp::EaseOutCubic, &EzLerp::EaseOutCubic, 0, 0},
        {"EaseInOutCubic", &EzLerp::EaseInOutCubic, &EzLerp::EaseInOutCubic, 0, 0},
        {"EaseInQuart", &EzLerp::EaseInQuart, &EzLerp::EaseInQuart, 0, 0},
        {"EaseOutQuart", &EzLerp::EaseOutQuart, &EzLerp::EaseOutQuart, 0, 0},
        {"EaseInOutQuart", &EzLerp::EaseInOutQuart, &EzLerp::EaseInOutQuart, 0, 0},
        {"EaseInQuint", &EzLerp::EaseInQuint, &EzLerp::EaseInQuint, 0, 0},
        {"EaseOutQuint", &EzLerp::EaseOutQuint, &EzLerp::EaseOutQuint, 0, 0},
        {"EaseInOutQuint", &EzLerp::EaseInOutQuint, &EzLerp::EaseInOutQuint, 0, 0},
        {"EaseInSine", &EzLerp::EaseInSine, &EzLerp::EaseInSine, 0, 0},
        {"EaseOutSine", &EzLerp::EaseOutSine, &EzLerp::EaseOutSine, 0, 0},
        {"EaseInOutSine", &EzLerp::EaseInOutSine, &EzLerp::EaseInOutSine, 0, 0},
        {"EaseInExpo", &EzLerp::EaseInExpo, &EzLerp::EaseInExpo, 1.0f / 1024, 0},
        {"EaseOutExpo", &EzLerp::EaseOutExpo, &EzLerp::EaseOutExpo, 0, -1.0f / 1024},
        {"EaseInOutExpo", &EzLerp::EaseInOutExpo, &EzLerp::EaseInOutExpo, 1.0f / 2048,
         -1.0f / 2048},
        {"EaseInCirc", &EzLerp::EaseInCirc, &EzLerp::EaseInCirc, 0, 0},
        {"EaseOutCirc", &EzLerp::EaseOutCirc, &EzLerp::EaseOutCirc, 0, 0},
        {"EaseInOutCirc", &EzLerp::EaseInOutCirc, &EzLerp::EaseInOutCirc, 0, 0},
        {"EaseInBounce", &EzLerp::EaseInBounce, &EzLerp::EaseInBounce, 0, 0},
        {"EaseOutBounce", &EzLerp::EaseOutBounce, &EzLerp::EaseOutBounce, 0, 0},
        {"EaseInOutBounce", &EzLerp::EaseInOutBounce, &EzLerp::EaseInOutBounce, 0, 0},
        {"EaseInBack",
         [](float a, float b, float t, float d) {
             // The overshoot goes before the duration. Both are floats, so swapping them would
             // still compile.
             return EzLerp::EaseInBack(a, b, t, kOvershoot, d);
         },
         [](Vec3 a, Vec3 b, float t, float d) {
             return EzLerp::EaseInBack(a, b, t, kOvershoot, d);
         },
         0, 0},
        {"EaseOutBack",
         [](float a, float b, float t, float d) {
             return EzLerp::EaseOutBack(a, b, t, kOvershoot, d);
         },
         [](Vec3 a, Vec3 b, float t, float d) {
             return EzLerp::EaseOutBack(a, b, t, kOvershoot, d);
         },
         0, 0},
        {"EaseInOutBack",
         [](float a, float b, float t, float d) {
             return EzLerp::EaseInOutBack(a, b, t, kOvershoot, d);
         },
         [](Vec3 a, Vec3 b, float t, float d) {
             return EzLerp::EaseInOutBack(a, b, t, kOvershoot, d);
         },
         0, 0},
        // Elastic with no amplitude given (so it becomes b - a) and the default period.
        {"EaseInElastic",
         [](float a, float b, float t, float d) {
             // Amplitude and period come before the duration. The amplitude 0 gives way to the
             // change itself, and the period -1 asks for the default, which is 0.3 * d here and
             // 0.45 * d for the in-out curve.
             return EzLerp::EaseInElastic(a, b, t, 0, -1, d);
         },
         [](Vec3 a, Vec3 b, float t, float d) { return EzLerp::EaseInElastic(a, b, t, 0, -1, d); },
         0, 0},
        {"EaseOutElastic",
         [](float a, float b, float t, float d) {
             return EzLerp::EaseOutElastic(a, b, t, 0, -1, d);
         },
         [](Vec3 a, Vec3 b, float t, float d) { return EzLerp::EaseOutElastic(a, b, t, 0, -1, d); },
         0, 0},
        {"EaseInOutElastic",
         [](float a, float b, float t, float d) {
             return EzLerp::EaseInOutElastic(a, b, t, 0, -1, d);
         },
         [](Vec3 a, Vec3 b, float t, float d) {
             return EzLerp::EaseInOutElastic(a, b, t, 0, -1, d);
         },
         0, 0},
    };
    return curves;
}

// One move from a to b lasting d.
struct Span {
    float a, b, d;
};
// Beyond the plain 0 to 1 move, these cover a falling one (change -5), one with larger values and
// a long duration, and one between negative values with a very short duration. A curve that
// ignored d or the sign of the change would fail on at least one of them.
const Span kSpans[] = {{0, 1, 1}, {2, -3, 0.5f}, {10, 20, 4}, {-1, -0.25f, 0.016f}};

TEST(EzLerpEnds, EveryCurveStartsAtAAndEndsAtB) {
    for (const Curve& curve : AllCurves()) {
        for (const Span& s : kSpans) {
            SCOPED_TRACE(std::string(curve.name) + " a=" + std::to_string(s.a) +
                         " b=" + std::to_string(s.b) + " d=" + std::to_string(s.d));
            const float c = s.b - s.a;
            // Rounding error grows with the size of the values, so the tolerance does too: 1e-5
            // for 0 to 1, but 3e-4 for 10 to 20. That is still far below the exponential offsets,
            // such as 10/1024 = 0.0098 for the same move, so a wrong offset cannot hide in it.
            const float tol = 1e-5f * std::max(1.0f, std::fabs(s.a) + std::fabs(s.b));
            // For EaseInExpo from 10 to 20 the expected start is 10 + 10/1024, about 10.0098; with
            // an offset of 0 it is simply a.
            EXPECT_NEAR(curve.scalar(s.a, s.b, 0, s.d), s.a + curve.startOffset * c, tol);
            EXPECT_NEAR(curve.scalar(s.a, s.b, s.d, s.d), s.b + curve.endOffset * c, tol);
        }
    }
}

// The changes of 1024 and 2048 are chosen to turn the tiny offsets into exactly 1: 1024 * 2^-10 =
// 1 at the start of the in-curve.
TEST(EzLerpEnds, ExpoCurvesMissTheirEndsByAFraction) {
    // The exceptions to the rule above, against the plain values.
    EXPECT_FLOAT_EQ(EzLerp::EaseInExpo(0, 1024, 0, 1), 1.0f);
    // The out-curve stops at 1024 * (1 - 2^-10) = 1023.
    EXPECT_FLOAT_EQ(EzLerp::EaseOutExpo(0, 1024, 1, 1), 1023.0f);
    // The in-out curve has half the offset, so it takes a change of 2048 to miss by 1.
    EXPECT_FLOAT_EQ(EzLerp::EaseInOutExpo(0, 2048, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(EzLerp::EaseInOutExpo(0, 2048, 1, 1), 2047.0f);
}

// Values of the standard curves at a quarter, half and three quarters of the way, from 0 to 1.
struct Point {
    const char* name;
    // Fraction of the duration that has passed, t / d.
    float tau;
    float expected;
};
// In- and out-curves mirror each other, so their values at 0.5 add up to 1, as 0.25 and 0.75 do
// for the quadratic ones. An in-out value in the first half is half the in-curve at twice the
// time: EaseInOutCubic at 0.25 is 0.5 * 0.5^3 = 0.0625, and at 0.75 it is 1 - 0.0625 = 0.9375.
const Point kPoints[] = {
    {"LinearTween", 0.25f, 0.25f},          {"EaseInQuad", 0.5f, 0.25f},
    {"EaseOutQuad", 0.5f, 0.75f},           {"EaseInOutQuad", 0.25f, 0.125f},
    {"EaseInOutQuad", 0.5f, 0.5f},          {"EaseInOutQuad", 0.75f, 0.875f},
    {"EaseInOut", 0.25f, 0.125f},           {"EaseInOut", 0.75f, 0.875f},
    {"EaseInCubic", 0.5f, 0.125f},          {"EaseOutCubic", 0.5f, 0.875f},
    {"EaseInOutCubic", 0.25f, 0.0625f},     {"EaseInOutCubic", 0.75f, 0.9375f},
    {"EaseInQuart", 0.5f, 0.0625f},         {"EaseOutQuart", 0.5f, 0.9375f},
    {"EaseInOutQuart", 0.25f, 0.03125f},    {"EaseInOutQuart", 0.75f, 0.96875f},
    {"EaseInQuint", 0.5f, 0.03125f},        {"EaseOutQuint", 0.5f, 0.96875f},
    {"EaseInOutQuint", 0.25f, 0.015625f},   {"EaseInOutQuint", 0.75f, 0.984375f},
    {"EaseInSine", 0.5f, 0.29289322f},      {"EaseOutSine", 0.5f, 0.70710678f},
    {"EaseInOutSine", 0.25f, 0.14644661f},  {"EaseInOutSine", 0.5f, 0.5f},
    {"EaseInExpo", 0.5f, 0.03125f},         {"EaseOutExpo", 0.5f, 0.96875f},
    {"EaseInOutExpo", 0.25f, 0.015625f},    {"EaseInOutExpo", 0.5f, 0.5f},
    {"EaseInOutExpo", 0.75f, 0.984375f},    {"EaseInCirc", 0.5f, 0.13397460f},
    {"EaseOutCirc", 0.5f, 0.86602540f},     {"EaseInOutCirc", 0.25f, 0.06698730f},
    {"EaseInOutCirc", 0.75f, 0.93301270f},  {"EaseOutBounce", 0.5f, 0.765625f},
    {"EaseInBounce", 0.5f, 0.234375f},      {"EaseInOutBounce", 0.25f, 0.1171875f},
    {"EaseInOutBounce", 0.75f, 0.8828125f}, {"EaseInBack", 0.5f, -0.08769750f},
    {"EaseOutBack", 0.5f, 1.08769750f},     {"EaseInOutBack", 0.5f, 0.5f},
};

// Finds a row by its text; taking a std::string makes the == below compare characters rather than
// pointers.
const Curve& CurveNamed(const std::string& name) {
    for (const Curve& curve : AllCurves()) {
        if (name == curve.name) return curve;
    }
    // A misspelt name fails the test without ending it. FAIL() could not be used here, since it
    // returns without a value; the first row is handed back only so that there is a valid
    // reference to return.
    ADD_FAILURE() << "no curve " << name;
    return AllCurves().front();
}

TEST(EzLerpShape, CurvesPassThroughTheirKnownPoints) {
    for (const Point& p : kPoints) {
        SCOPED_TRACE(std::string(p.name) + " tau=" + std::to_string(p.tau));
        const Curve& curve = CurveNamed(p.name);
        // The second check repeats the point on another move, to show that the result depends on t
        // / d and scales with the change: EaseInQuad at tau 0.5 runs with t = 1.25 and must give 3
        // + 4 * 0.25 = 4. Its tolerance is wider because the values are larger.
        EXPECT_NEAR(curve.scalar(0, 1, p.tau, 1), p.expected, 1e-6f);
        // Moved and stretched: a = 3, b = 7, d = 2.5.
        EXPECT_NEAR(curve.scalar(3, 7, p.tau * 2.5f, 2.5f), 3 + 4 * p.expected, 1e-5f);
    }
}

TEST(EzLerpShape, VectorFormsEaseEachComponentLikeTheScalarForm) {
    // The components change by 1, -4 and 4, so mixed-up components or a lost sign would show.
    const Vec3 a{0, 2, -1};
    const Vec3 b{1, -2, 3};
    for (const Curve& curve : AllCurves()) {
        // Elastic curves apply their amplitude along the whole move rather than per component, so
        // they have vector tests of their own further down.
        if (std::string(curve.name).find("Elastic") != std::string::npos) continue;
        // With d = 2 the in-out curves change formula at t = 1, so these times fall on both sides
        // of the middle as well as on both ends.
        for (float t : {0.0f, 0.3f, 0.9f, 1.2f, 2.0f}) {
            SCOPED_TRACE(std::string(curve.name) + " t=" + std::to_string(t));
            const Vec3 v = curve.vector(a, b, t, 2);
            EXPECT_FLOAT_EQ(v.x, curve.scalar(a.x, b.x, t, 2));
            EXPECT_FLOAT_EQ(v.y, curve.scalar(a.y, b.y, t, 2));
            EXPECT_FLOAT_EQ(v.z, curve.scalar(a.z, b.z, t, 2));
        }
    }
}

TEST(EzLerpLinear, ClampsTimeOutsideTheDuration) {
    struct Case {
        float t;
        float expected;
    };
    // With d = 2, the times -3 and 9 lie outside the move and must give exactly the start 2 and
    // the end 6; t = 1 gives 2 + 4 * 0.5 = 4.
    for (const Case& c : {Case{-3, 2}, Case{0, 2}, Case{1, 4}, Case{2, 6}, Case{9, 6}}) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(EzLerp::LinearTween(2, 6, c.t, 2), c.expected);
        // z runs from -2 to -6, the mirror image of x, so its expected value is the same number
        // negated.
        const Vec3 v = EzLerp::LinearTween(Vec3{2, 0, -2}, Vec3{6, 0, -6}, c.t, 2);
        EXPECT_FLOAT_EQ(v.x, c.expected);
        EXPECT_FLOAT_EQ(v.z, -c.expected);
    }
}

TEST(EzLerpColour, LinearTweenClampsAndAlwaysGivesAlphaZero) {
    // Both colours are fully opaque, so an alpha of 0 in the result cannot come from blending
    // them.
    const Color from{0, 0.5f, 1, 1};
    const Color to{1, 0.5f, 0, 1};
    struct Case {
        float t;
        Color expected;
    };
    for (const Case& c :
         {Case{-1, {0, 0.5f, 1, 0}}, Case{0.5f, {0.5f, 0.5f, 0.5f, 0}}, Case{4, {1, 0.5f, 0, 0}}}) {
        SCOPED_TRACE(c.t);
        const Color got = EzLerp::LinearTween(from, to, c.t, 1);
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.g, c.expected.g);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
        // Alpha is compared exactly because it is set, not computed.
        EXPECT_EQ(got.a, 0.0f);
    }
}

TEST(EzLerpColour, AlphaRulesOfTheOtherColourForms) {
    // The start alpha differs from both 0 and the end alpha, which lets one pair of colours tell
    // the three rules apart: eased, kept or dropped.
    const Color from{0, 0, 0, 0.25f};
    const Color to{1, 0.5f, 0.25f, 1};
    // EaseInOut eases alpha with the others.
    const Color inOut = EzLerp::EaseInOut(from, to, 0.25f, 1);
    EXPECT_FLOAT_EQ(inOut.r, 0.125f);
    // A quarter of the way in, the eased progress is 2 * 0.25^2 = 0.125, so alpha is 0.25 + 0.75 *
    // 0.125 = 0.34375.
    EXPECT_FLOAT_EQ(inOut.a, 0.25f + 0.75f * 0.125f);
    EXPECT_EQ(EzLerp::EaseInOut(from, to, 1, 1), to);
    // EaseInCubic keeps the start alpha all the way.
    const Color inCubic = EzLerp::EaseInCubic(from, to, 1, 1);
    // Green has reached its target while alpha is still the 0.25 it started with.
    EXPECT_FLOAT_EQ(inCubic.g, 0.5f);
    EXPECT_EQ(inCubic.a, 0.25f);
    EXPECT_FLOAT_EQ(EzLerp::EaseInCubic(from, to, 0.5f, 1).r, 0.125f);
    // EaseOutCubic drops alpha to 0, even at the start.
    const Color outCubic = EzLerp::EaseOutCubic(from, to, 0.5f, 1);
    EXPECT_FLOAT_EQ(outCubic.r, 0.875f);
    EXPECT_EQ(outCubic.a, 0.0f);
    // At t = 0 the colour channels match the start colour, but its alpha of 0.25 is already gone.
    EXPECT_EQ(EzLerp::EaseOutCubic(from, to, 0, 1).a, 0.0f);
}

TEST(EzLerpColour, VectorRoundTrip) {
    // Four different values, so two swapped channels would be noticed.
    const Color c{0.1f, 0.2f, 0.3f, 0.4f};
    const engine::Vec4 v = EzLerp::Color2Vector(c);
    EXPECT_EQ(v, (engine::Vec4{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(EzLerp::Vector2Color(v), c);
}

TEST(EzLerpBounce, TouchesTheEndAtEachBreakpoint) {
    // d = 2.75 puts the breakpoints on whole t values; a = 1, b = 3.
    for (float t : {1.0f, 2.0f, 2.5f, 2.75f}) {
        SCOPED_TRACE(t);
        // The curve is a chain of parabolas that meet at the end value, so b is reached at each
        // join and not just at the finish. The next line passes the same fraction with d = 1, to
        // show that the joins scale with the duration.
        EXPECT_NEAR(EzLerp::EaseOutBounce(1, 3, t, 2.75f), 3.0f, 1e-6f);
        EXPECT_NEAR(EzLerp::EaseOutBounce(1, 3, t / 2.75f, 1), 3.0f, 1e-6f);
    }
    // Halfway between two joins the curve is at the low point of a bounce. The dips shrink by a
    // factor of four each time: 0.75, 0.9375 and 0.984375 of the change, here 2.5, 2.875 and
    // 2.96875.
    EXPECT_FLOAT_EQ(EzLerp::EaseOutBounce(1, 3, 1.5f, 2.75f), 1 + 0.75f * 2);
    EXPECT_FLOAT_EQ(EzLerp::EaseOutBounce(1, 3, 2.25f, 2.75f), 1 + 0.9375f * 2);
    EXPECT_FLOAT_EQ(EzLerp::EaseOutBounce(1, 3, 2.625f, 2.75f), 1 + 0.984375f * 2);
}

TEST(EzLerpBounce, StaysBetweenStartAndEnd) {
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        const float v = EzLerp::EaseOutBounce(0, 1, t, 1);
        // ASSERT stops at the first bad sample instead of printing up to a thousand failures. The
        // upper bound leaves room for rounding where the curve touches 1.
        ASSERT_GE(v, 0.0f) << t;
        ASSERT_LE(v, 1.0f + 1e-6f) << t;
    }
}

TEST(EzLerpElastic, DefaultPeriodIsThreeTenthsOfTheDuration) {
    // In-out: 0.45 of the duration.
    for (float t : {0.3f, 0.77f, 1.4f, 1.9f}) {
        SCOPED_TRACE(t);
        // With d = 2 the default is 0.3 * 2 = 0.6, or 0.45 * 2 = 0.9 for the in-out curve.
        // Amplitudes of 0.5 and 3 lie on either side of the change of 1, so the default is tested
        // with and without the amplitude being raised.
        EXPECT_FLOAT_EQ(EzLerp::EaseInElastic(0, 1, t, 0.5f, -1, 2),
                        EzLerp::EaseInElastic(0, 1, t, 0.5f, 0.6f, 2));
        EXPECT_FLOAT_EQ(EzLerp::EaseOutElastic(0, 1, t, 3, -1, 2),
                        EzLerp::EaseOutElastic(0, 1, t, 3, 0.6f, 2));
        EXPECT_NEAR(EzLerp::EaseInOutElastic(0, 1, t, 0.5f, -1, 2),
                    EzLerp::EaseInOutElastic(0, 1, t, 0.5f, 0.9f, 2), 1e-6f);
    }
    // Guards against a curve that ignores its period, which would pass the comparisons above. At t
    // = 1.4 a period of 0.6 gives 0.125, a period of 0.9 gives -0.0625.
    EXPECT_NE(EzLerp::EaseInElastic(0, 1, 1.4f, 0.5f, -1, 2),
              EzLerp::EaseInElastic(0, 1, 1.4f, 0.5f, 0.9f, 2));
}

TEST(EzLerpElastic, AmplitudeBelowTheChangeBecomesTheChange) {
    // Period 0.6 over d = 2. With amplitude c the wave is a phase-shifted sine whose peak sits
    // one period before the end (t = 1.4, height 2^-3) and which crosses zero at t = 1.85.
    EXPECT_NEAR(EzLerp::EaseInElastic(0, 1, 1.4f, 0.5f, -1, 2), 0.125f, 1e-6f);
    // The phase shift is a quarter of the period, 0.15, and zeros are half a period apart: 2 +
    // 0.15 - 0.3 = 1.85.
    EXPECT_NEAR(EzLerp::EaseInElastic(0, 1, 1.85f, 0.5f, -1, 2), 0.0f, 1e-6f);
    // 0.5 and 0.99 are both below the change of 1, so both are raised to it and give the same
    // wave.
    EXPECT_FLOAT_EQ(EzLerp::EaseInElastic(0, 1, 1.2f, 0.5f, -1, 2),
                    EzLerp::EaseInElastic(0, 1, 1.2f, 0.99f, -1, 2));
    // Amplitude 2 (above c = 1) moves the crossing to t = 1.75 and lifts the wave.
    EXPECT_NEAR(EzLerp::EaseInElastic(0, 1, 1.75f, 2, -1, 2), 0.0f, 1e-6f);
    // The larger amplitude has a shift of only 0.6 / (2 * pi) * asin(1 / 2) = 0.05, hence the zero
    // at 2.05 - 0.3 = 1.75. The raised amplitude is at about -0.36 there, so the two waves are
    // clearly different.
    EXPECT_GT(std::fabs(EzLerp::EaseInElastic(0, 1, 1.75f, 0.5f, -1, 2)), 0.3f);
}

// With a change of 0 and an amplitude of 0, a phase worked out as change / amplitude would be 0 /
// 0. The exact comparison with 4 also rules out NaN, which equals nothing.
TEST(EzLerpElastic, NoMoveAndNoAmplitudeStaysPut) {
    for (float t : {0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(EzLerp::EaseInElastic(4, 4, t, 0, -1, 2), 4.0f);
        EXPECT_EQ(EzLerp::EaseOutElastic(4, 4, t, 0, -1, 2), 4.0f);
        EXPECT_EQ(EzLerp::EaseInOutElastic(4, 4, t, 0, -1, 2), 4.0f);
        EXPECT_EQ(EzLerp::EaseInElastic(Vec3{4, 4, 4}, Vec3{4, 4, 4}, t, 0, -1, 2),
                  (Vec3{4, 4, 4}));
        EXPECT_EQ(EzLerp::EaseOutElastic(Vec3{4, 4, 4}, Vec3{4, 4, 4}, t, 0, -1, 2),
                  (Vec3{4, 4, 4}));
    }
}

TEST(EzLerpElastic, VectorFormSwingsAlongTheDirectionOfTheMove) {
    // |c| = 5 < m = 10: per component the amplitude would be 10 on both axes; as a vector it
    // is 10 along (0.6, 0.8), so every point stays on the line of the move.
    const Vec3 a{1, 1, 1};
    const Vec3 b{4, 5, 1};
    for (float t : {0.2f, 0.9f, 1.3f, 1.7f}) {
        SCOPED_TRACE(t);
        for (const Vec3 v :
             {EzLerp::EaseInElastic(a, b, t, 10, -1, 2), EzLerp::EaseOutElastic(a, b, t, 10, -1, 2),
              EzLerp::EaseInOutElastic(a, b, t, 10, -1, 2)}) {
            // The move is (3, 4, 0), so a point on its line has x and y offsets in the ratio 3 to
            // 4. The cross-multiplied form avoids a division when the point is near a.
            EXPECT_NEAR((v.x - 1) * 4, (v.y - 1) * 3, 1e-3f);
            EXPECT_EQ(v.z, 1.0f);
        }
    }
    // The ends are exact even with an amplitude twice the length of the move, so no leftover swing
    // may remain there.
    EXPECT_EQ(EzLerp::EaseInElastic(a, b, 2, 10, -1, 2), b);
    EXPECT_EQ(EzLerp::EaseInOutElastic(a, b, 2, 10, -1, 2), b);
    EXPECT_EQ(EzLerp::EaseOutElastic(a, b, 0, 10, -1, 2), a);
}

TEST(EzLerpElastic, VectorFormAlongAnAxisMatchesTheScalarForm) {
    // The change is 2, so 0.5 is raised to it while 3 is kept.
    for (float m : {0.5f, 3.0f}) {
        for (float t : {0.25f, 1.1f, 1.8f}) {
            SCOPED_TRACE(std::to_string(m) + " " + std::to_string(t));
            // Each curve moves along a different axis, and the out-curve also gets an explicit
            // period. With one axis involved, the length of the move equals the scalar change and
            // both forms must agree.
            EXPECT_NEAR(EzLerp::EaseInElastic(Vec3{}, Vec3{0, 2, 0}, t, m, -1, 2).y,
                        EzLerp::EaseInElastic(0, 2, t, m, -1, 2), 1e-5f);
            EXPECT_NEAR(EzLerp::EaseOutElastic(Vec3{}, Vec3{0, 0, 2}, t, m, 0.4f, 2).z,
                        EzLerp::EaseOutElastic(0, 2, t, m, 0.4f, 2), 1e-5f);
            EXPECT_NEAR(EzLerp::EaseInOutElastic(Vec3{}, Vec3{2, 0, 0}, t, m, -1, 2).x,
                        EzLerp::EaseInOutElastic(0, 2, t, m, -1, 2), 1e-5f);
        }
    }
}

TEST(EzLerpBack, OvershootDipsBelowTheStartAndAboveTheEnd) {
    // The in-curve's lowest point is at tau = 2s / (3(s + 1)); zero overshoot is a cubic.
    const float s = kOvershoot;
    // This is where the derivative of tau^2 * ((s + 1) * tau - s) is zero. For s = 1.70158 it is
    // about 0.42, and the value there is about -0.1.
    const float tauMin = 2 * s / (3 * (s + 1));
    const float dip = tauMin * tauMin * ((s + 1) * tauMin - s);
    EXPECT_NEAR(EzLerp::EaseInBack(0, 1, tauMin, s, 1), dip, 1e-6f);
    EXPECT_NEAR(dip, -0.1f, 0.001f);
    // The out-curve is the in-curve turned around, so its peak of about 1.1 comes at 1 - 0.42 =
    // 0.58.
    EXPECT_NEAR(EzLerp::EaseOutBack(0, 1, 1 - tauMin, s, 1), 1 - dip, 1e-6f);
    EXPECT_FLOAT_EQ(EzLerp::EaseInBack(0, 1, 0.5f, 0, 1), 0.125f);
    // The in-out form scales the overshoot by 1.525: about a 10 % dip in each half.
    float lowest = 1;
    for (int i = 0; i <= 1000; ++i) {
        // Sampling finds the dip without repeating the in-out formula. The scaled overshoot is
        // about 2.595, for which the in-curve dips to -0.2; drawn at half height, that is -0.1
        // again. The tolerance also covers the gap between samples.
        lowest = std::min(lowest, EzLerp::EaseInOutBack(0, 1, i / 1000.0f, s, 1));
    }
    EXPECT_NEAR(lowest, -0.1f, 0.002f);
}

}  // namespace
