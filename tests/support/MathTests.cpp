/*
 * Checks the EzMath helpers for angles, interval progress, vectors, line intersection, polygon
 * area, closest points and swept circles. Most tests run a local table of inputs and expected
 * results, with a trace that names the failing row. The tables also pin down what happens on
 * degenerate input, such as zero vectors, empty intervals, parallel lines and circles at rest. The
 * tests share only the ExpectNear helper, so they do not depend on each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/EzMath.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Compares the two components separately, so a failure shows which one is off. A failure is
// reported at the lines below, not at the caller, which is why the table tests set a trace first.
void ExpectNear(Vec2 got, Vec2 expected, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, expected.x, tol);
    EXPECT_NEAR(got.y, expected.y, tol);
}

TEST(EzMathAngle, GetAngleTable) {
    struct Case {
        float dx, dy;
        bool upIsZero;
        float expected;
    };
    // Without upIsZero, angles run counter-clockwise from +x. With it, the result is 90 minus that
    // angle and is not wrapped, so (1, -1) gives 90 - 315 = -225. A zero vector counts as pointing
    // straight down: 270, or -180.
    const Case cases[] = {
        {0, 0, false, 270},  {0, 5, true, 0},      {-1, 0, false, 180},  {1, -1, false, 315},
        {1, 0, false, 0},    {1, 1, false, 45},    {0, 2, false, 90},    {0, -3, false, 270},
        {-1, 1, false, 135}, {-2, -2, false, 225}, {1, 0, true, 90},     {0, -1, true, -180},
        {-1, 0, true, -90},  {1, -1, true, -225},  {-1, -1, true, -135}, {0, 0, true, -180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) +
                     " up=" + std::to_string(c.upIsZero));
        EXPECT_NEAR(EzMath::GetAngle(c.dx, c.dy, c.upIsZero), c.expected, 1e-3f);
    }
}

TEST(EzMathAngle, GetAngleStaysInRange) {
    // Steps of 7 degrees visit all four quadrants, mostly away from the axes that the table
    // covers.
    for (int deg = 0; deg < 360; deg += 7) {
        const float r = deg * engine::kDegToRad;
        const float angle = EzMath::GetAngle(std::cos(r), std::sin(r), false);
        ASSERT_GE(angle, 0.0f) << deg;
        // 360 itself is excluded; a full turn must come out as 0.
        ASSERT_LT(angle, 360.0f) << deg;
        EXPECT_NEAR(angle, static_cast<float>(deg), 1e-3f);
    }
}

TEST(EzMathAngle, GetAngleYUsesXAndZAndWraps) {
    // x and z take the place of dx and dy, and the y of 7 must have no effect. The plain angle is
    // 270, which wraps to -90.
    EXPECT_NEAR(EzMath::GetAngleY(Vec3{0, 7, -1}, false), -90.0f, 1e-4f);
    EXPECT_NEAR(EzMath::GetAngleY(Vec3{-1, 3, 0}, false), 180.0f, 1e-4f);
    EXPECT_NEAR(EzMath::GetAngleY(Vec3{1, 0, -1}, false), -45.0f, 1e-3f);
    EXPECT_NEAR(EzMath::GetAngleY(Vec3{0, 0, 1}, true), 0.0f, 1e-4f);
    EXPECT_NEAR(EzMath::GetAngleY(Vec3{1, 0, -1}, true), 135.0f, 1e-3f);  // -225 wrapped
}

TEST(EzMathAngle, FixAngleTable) {
    struct Case {
        float angle, expected;
    };
    // Results lie above -180 and up to 180, so -180 itself becomes 180. Floats near 1e10 are 1024
    // apart, so taking off 360 at a time would never change the value; a remainder is needed: 1e10
    // leaves 280, which wraps to -80.
    const Case cases[] = {
        {180, 180},  {-180, 180}, {540, 180},         {-540, 180},  {-190, 170},  {0, 0},
        {181, -179}, {720, 0},    {-179.5f, -179.5f}, {1e10f, -80}, {-1e10f, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(EzMath::FixAngle(c.angle), c.expected);
    }
}

TEST(EzMathAngle, FixAngleOfInfinityIsNaNInsteadOfHanging) {
    // Infinity has no remainder, so the result is NaN. It is tested with isnan because NaN does
    // not compare equal even to itself.
    EXPECT_TRUE(std::isnan(EzMath::FixAngle(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(EzMath::FixAngle(-std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(EzMath::FixAngle(std::numeric_limits<float>::quiet_NaN())));
}

TEST(EzMathAngle, SinAndCosTakeDegrees) {
    struct Case {
        float degrees, sin, cos;
    };
    // 405 is one full turn plus 45. A tolerance is needed because 90 degrees has no exact value in
    // radians, so its cosine is not exactly 0.
    const Case cases[] = {{0, 0, 1},    {30, 0.5f, 0.8660254f}, {90, 1, 0},
                          {180, 0, -1}, {-90, -1, 0},           {405, 0.70710678f, 0.70710678f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(EzMath::Sin(c.degrees), c.sin, 1e-6f);
        EXPECT_NEAR(EzMath::Cos(c.degrees), c.cos, 1e-6f);
    }
}

TEST(EzMathProgress, ProgressInIntervallTable) {
    struct Case {
        float value, min, max, expected;
    };
    // The result is (value - min) / (max - min), held between 0 and 1. In the reversed interval
    // that is (12.5 - 20) / (10 - 20) = 0.75.
    const Case cases[] = {
        {5, 10, 20, 0},
        {25, 10, 20, 1},
        {12.5f, 10, 20, 0.25f},
        {10, 10, 20, 0},
        {20, 10, 20, 1},
        {12.5f, 20, 10, 0.75f},  // reversed interval runs backwards
        {30, 0, 40, 0.75f},
        {-1, 0, 40, 0},
        // An empty interval is a step at min rather than 0 / 0.
        {9, 10, 10, 0},
        {10, 10, 10, 1},
        {11, 10, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in [" + std::to_string(c.min) + ", " +
                     std::to_string(c.max) + "]");
        EXPECT_FLOAT_EQ(EzMath::ProgressInIntervall(c.value, c.min, c.max), c.expected);
    }
}

TEST(EzMathVector, RotateVector2DIsCounterClockwise) {
    ExpectNear(EzMath::RotateVector(Vec2{1, 0}, 90), Vec2{0, 1});
    ExpectNear(EzMath::RotateVector(Vec2{1, 0}, -90), Vec2{0, -1});
    ExpectNear(EzMath::RotateVector(Vec2{2, 1}, 180), Vec2{-2, -1});
    // x is (3 - 4) * 0.7071 and y is (3 + 4) * 0.7071.
    ExpectNear(EzMath::RotateVector(Vec2{3, 4}, 45), Vec2{-0.70710678f, 4.94974747f});
    // Perpendicular is the same turn by +90 degrees.
    ExpectNear(EzMath::Perpendicular(Vec2{0, 2}), Vec2{-2, 0});
}

TEST(EzMathVector, RotateVector3DTurnsInXZAndDropsY) {
    // z plays the part of the 2D y, so +x turns to +z. The y of 5 is replaced by 0 rather than
    // carried over.
    const Vec3 turned = EzMath::RotateVector(Vec3{1, 5, 0}, 90);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_EQ(turned.y, 0.0f);
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f);
    const Vec3 perp = EzMath::Perpendicular(Vec3{0, -2, 3});
    EXPECT_NEAR(perp.x, -3.0f, 1e-6f);
    EXPECT_EQ(perp.y, 0.0f);
    EXPECT_NEAR(perp.z, 0.0f, 1e-6f);
}

TEST(EzMathVector, ReflectVector2MirrorsAtTheNormal) {
    // The normal need not have length 1: (0, 5) mirrors just as (0, 1) would.
    ExpectNear(EzMath::ReflectVector2(Vec2{1, -1}, Vec2{0, 5}), Vec2{1, 1});
    // Along the unit normal (-0.707, -0.707) the vector measures -1.414; taking that part away
    // twice gives (2, 0) - (2, 2) = (0, -2).
    ExpectNear(EzMath::ReflectVector2(Vec2{2, 0}, Vec2{-1, -1}), Vec2{0, -2});
    ExpectNear(EzMath::ReflectVector2(Vec2{3, 0}, Vec2{0, 1}), Vec2{3, 0});
    // No normal: nothing to mirror at.
    ExpectNear(EzMath::ReflectVector2(Vec2{1, -1}, Vec2{0, 0}), Vec2{1, -1});
}

TEST(EzMathIntersection, FindIntersectionTable) {
    struct Case {
        const char* what;
        Vec2 B1, B2, W1, W2;
        HitVector expected;
    };
    // Time is the fraction of the way from B1 to B2 and may fall outside 0 to 1, while inside
    // tells only whether the hit lies between W1 and W2. B from (0, 0) to (0.5, 0) meets W at x =
    // 1, so time is 2 and inside is still true. Parallel lines give false and zeros.
    const Case cases[] = {
        {"cross in both", {0, 0}, {2, 0}, {1, -1}, {1, 1}, {true, 0.5f, {1, 0}}},
        {"past the end of W", {0, 0}, {2, 0}, {1, 1}, {1, 3}, {false, 0.5f, {1, 0}}},
        {"past the end of B only", {0, 0}, {0.5f, 0}, {1, -1}, {1, 1}, {true, 2, {1, 0}}},
        {"behind B", {0, 0}, {2, 0}, {-1, -2}, {-1, 2}, {true, -0.5f, {-1, 0}}},
        {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, {true, 0.5f, {1, 1}}},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, {false, 0, {0, 0}}},
        {"same line", {0, 0}, {2, 0}, {1, 0}, {3, 0}, {false, 0, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HitVector hit = EzMath::FindIntersection(c.B1, c.B2, c.W1, c.W2);
        EXPECT_EQ(hit.inside, c.expected.inside);
        EXPECT_NEAR(hit.time, c.expected.time, 1e-6f);
        ExpectNear(hit.position, c.expected.position);
    }
}

TEST(EzMathIntersection, EndpointsOfWCountAsInside) {
    // The first call hits W at its first point, the second at its last.
    EXPECT_TRUE(EzMath::FindIntersection({0, 0}, {4, 0}, {1, 0}, {1, 3}).inside);
    EXPECT_TRUE(EzMath::FindIntersection({0, 0}, {4, 0}, {1, -3}, {1, 0}).inside);
}

TEST(EzMathPolygon, AreaIsSignedByWinding) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        float expected;
    };
    // With y pointing up, counter-clockwise polygons are negative. The last point connects back to
    // the first, so the first is not repeated. The L shape is a 2 by 2 square less a 1 by 1
    // corner, which gives 3.
    const Case cases[] = {
        {"ccw square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, -1},
        {"cw square", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1},
        {"ccw triangle off origin", {{2, 2}, {6, 2}, {2, 5}}, -6},
        {"concave L, cw", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 3},
        {"empty", {}, 0},
        {"one point", {{3, 4}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(EzMath::PolygonArea(c.points), c.expected);
    }
}

TEST(EzMathClosest, ClosestPointonLineTable) {
    struct Case {
        const char* what;
        float lx1, ly1, lx2, ly2, x0, y0;
        Vec2 expected;
    };
    // The line has no ends here, so a point beyond the second one still projects to (5, 0). When
    // the two points are too close together to give a direction, the queried point itself comes
    // back.
    const Case cases[] = {
        {"above a horizontal line", 0, 0, 10, 0, 3, 4, {3, 0}},
        {"diagonal", 0, 0, 1, 1, 1, 0, {0.5f, 0.5f}},
        {"beyond the segment", 0, 0, 1, 0, 5, -2, {5, 0}},
        {"offset vertical line", 2, -1, 2, 7, -3, 3, {2, 3}},
        {"point on the line", 0, 1, 4, 3, 2, 2, {2, 2}},
        {"line points coincide", 2, 2, 2, 2, 5, 6, {5, 6}},
        {"line points nearly coincide", 2, 2, 2.001f, 2.001f, 5, 6, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(EzMath::ClosestPointonLine(c.lx1, c.ly1, c.lx2, c.ly2, c.x0, c.y0), c.expected,
                   1e-4f);
    }
}

TEST(EzMathCircle, SweptCircleStopsTouchingTheStandingOne) {
    struct Case {
        const char* what;
        Circle moving, standing;
        bool collides;
        Vec2 centre;
    };
    // Circles touch when their centres are as far apart as the radii add up to. Head on, that is 5
    // - 2 = 3. In the glancing case the centres are 1 apart sideways, leaving sqrt(2^2 - 1^2) =
    // sqrt(3) along the path. In the diagonal case the distance is 10 and the radii add up to 1,
    // so the centre travels 9 along (0.6, 0.8) to (5.4, 7.2).
    const Case cases[] = {
        {"head on", {0, 0, 10, 0, 1}, {5, 0, 0, 0, 1}, true, {3, 0}},
        {"glancing", {0, 0, 10, 0, 1}, {5, 1, 0, 0, 1}, true, {5 - std::sqrt(3.0f), 0}},
        {"diagonal", {0, 0, 3, 4, 0.5f}, {6, 8, 0, 0, 0.5f}, true, {5.4f, 7.2f}},
        {"passes by", {0, 0, 10, 0, 1}, {5, 3, 0, 0, 1}, false, {0, 0}},
        {"just touching", {0, 0, 10, 0, 1}, {5, 2, 0, 0, 1}, true, {5, 0}},
        // A step too short to have a direction: no sweep, only an overlap test.
        {"at rest, apart", {0, 0, 0, 0, 1}, {5, 0, 0, 0, 1}, false, {0, 0}},
        {"at rest, overlapping", {0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, true, {0, 0}},
        {"creeping, apart", {0, 0, 0.001f, 0, 1}, {5, 0, 0, 0, 1}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call changes its first argument in place and returns a reference to it, so it needs
        // a copy of the constant row.
        Circle moving = c.moving;
        Circle& result = EzMath::DynamicCircleStaticCircleCollision(moving, c.standing);
        EXPECT_EQ(&result, &moving);
        EXPECT_EQ(moving.didCollide, c.collides);
        // Without a collision the centre stays where it started, which is (0, 0) in those rows.
        ExpectNear(Vec2{moving.x, moving.y}, c.centre, 1e-4f);
        EXPECT_EQ(moving.vx, c.moving.vx);
        EXPECT_EQ(moving.radius, c.moving.radius);
    }
}

TEST(EzMathCircle, NewCircleHasNotCollided) {
    // Five different values, so arguments stored in the wrong order would show.
    const Circle c(1, 2, 3, 4, 5);
    EXPECT_FALSE(c.didCollide);
    EXPECT_EQ(c.radius, 5.0f);
    EXPECT_EQ(c.vy, 4.0f);
}

}  // namespace
