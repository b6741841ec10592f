/*
 * Checks the outlines that Cutters builds for cutting terrain: finger strokes, boxes, explosions,
 * collider shapes and rounded corners. Input is in world units and output in whole path units, 100
 * to one world unit, truncated toward zero, so computed points are compared with a tolerance of
 * about one unit. Point order is tested as well as position, and several tests require a
 * counterclockwise outline. The last test feeds in huge, negative and non-finite values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "terrain/Cutters.h"

using ClipperLib::IntPoint;
using ClipperLib::Path;
using engine::Vec2;

namespace {

double Dist(const IntPoint& p, double cx, double cy) {
    return std::hypot(p.X - cx, p.Y - cy);
}

TEST(CutterTouchPath, PointCountsFollowTheRadius) {
    struct Case {
        float radius;
        size_t points;
    };
    // The counts depend on the whole part of the radius and fit 2 * (8 + 3 * floor(radius)): 3.0
    // and 3.5 both give 2 * 17 = 34, and 0.85 gives 2 * 8 = 16.
    const Case cases[] = {{3.0f, 34}, {3.5f, 34}, {0.85f, 16}, {2.4f, 28}, {8.0f, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radius));
        EXPECT_EQ(Cutters::GetCutterTouchPath({13, 14}, {10, 10}, c.radius).size(), c.points);
    }
}

TEST(CutterTouchPath, StrokeStartsBesideFromPosAndEndsAroundToPos) {
    const Path p = Cutters::GetCutterTouchPath({13, 14}, {10, 10}, 3.0f);
    ASSERT_EQ(p.size(), 34u);
    // Direction of the stroke from (10, 10), the second argument, to (13, 14), the first. Its
    // cosine is 0.6 and its sine 0.8, so p[0], a quarter turn to the left, is near (1000 - 240,
    // 1000 + 180) = (760, 1180), and p[17], a quarter turn to the right of the end, is near (1540,
    // 1220).
    const double a = std::atan2(4.0, 3.0);
    // Truncation moves a point by less than one unit on each axis.
    EXPECT_NEAR(p[0].X, 1000 + 300 * std::cos(a + M_PI / 2), 1.0);
    EXPECT_NEAR(p[0].Y, 1000 + 300 * std::sin(a + M_PI / 2), 1.0);
    EXPECT_NEAR(Dist(p[0], 1000, 1000), 300, 1.5);
    EXPECT_NEAR(p[17].X, 1300 + 300 * std::cos(a + 3 * M_PI / 2), 1.0);
    EXPECT_NEAR(p[17].Y, 1400 + 300 * std::sin(a + 3 * M_PI / 2), 1.0);
    // The first 17 points go round the start of the stroke and the other 17 round its end; the
    // straight sides are just the edges joining the two halves.
    for (int i = 0; i < 17; ++i) {
        EXPECT_NEAR(Dist(p[i], 1000, 1000), 300, 1.5) << i;
        EXPECT_NEAR(Dist(p[17 + i], 1300, 1400), 300, 1.5) << i;
    }
    EXPECT_TRUE(ClipperLib::Orientation(p));
}

TEST(CutterTouchPath, SamePointGivesARegular34Gon) {
    const Path p = Cutters::GetCutterTouchPath({20, 30}, {20, 30}, 3.0f);
    ASSERT_EQ(p.size(), 34u);
    // Each half circle stops one step short of its end, where the other half begins, so 34 points
    // are evenly spaced with none doubled.
    const double step = 2 * M_PI / 34;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_NEAR(Dist(p[i], 2000, 3000), 300, 1.5) << i;
        const double angle = std::atan2(p[i].Y - 3000.0, p[i].X - 2000.0);
        // With no direction to follow the stroke angle is 0, so the first point sits a quarter
        // turn on, straight above the centre.
        const double expected = M_PI / 2 + static_cast<double>(i) * step;
        // atan2 stays within half a turn of zero while the expected angle keeps growing: the last
        // point is expected at about 439 degrees but measured at 79. The remainder removes the
        // whole turn.
        EXPECT_NEAR(std::remainder(angle - expected, 2 * M_PI), 0, 0.01) << i;
    }
    EXPECT_TRUE(ClipperLib::Orientation(p));
}

TEST(CutterTouchPath, EveryDirectionRunsCounterclockwise) {
    for (int deg = 0; deg < 360; deg += 30) {
        const float r = static_cast<float>(deg) * engine::kDegToRad;
        const Path p =
            Cutters::GetCutterTouchPath({5 + 2 * std::cos(r), 5 + 2 * std::sin(r)}, {5, 5}, 3.0f);
        // Orientation is true when Clipper's signed area is not negative, which with y pointing up
        // means counterclockwise.
        EXPECT_TRUE(ClipperLib::Orientation(p)) << deg;
        // A circle of radius 300 and a 200 x 600 band, less what the inscribed polygon misses.
        EXPECT_NEAR(ClipperLib::Area(p), M_PI * 300 * 300 + 200 * 600, 0.02 * (M_PI * 300 * 300))
            << deg;
    }
}

TEST(CutterConversion, TruncatesTowardZero) {
    struct Case {
        Vec2 world;
        IntPoint path;
    };
    // Flooring would turn -123.7 into -124 instead of -123. Converting NaN to an integer is
    // undefined in C++, so it has to be caught first, and it becomes 0.
    const Case cases[] = {
        {{-1.237f, 1.239f}, {-123, 123}},
        {{-0.004f, 0.009f}, {0, 0}},
        {{12.0f, 20.0f}, {1200, 2000}},
        {{std::nanf(""), 5.0f}, {0, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.world.x) + "," + std::to_string(c.world.y));
        EXPECT_EQ(Cutters::ToPath(c.world), c.path);
    }
    // Infinities are held at Clipper's loRange, keeping their sign, for the same reason.
    EXPECT_EQ(Cutters::Truncate(INFINITY), ClipperLib::loRange);
    EXPECT_EQ(Cutters::Truncate(-INFINITY), -ClipperLib::loRange);
}

TEST(CutterBoxPath, CornersInOrderTruncatedAfterTheAddition) {
    // x = -1.005 + 1 = -0.005 truncates to 0 (flooring would give -1); -2.005 to -200.
    const Path p = Cutters::GetCutterBoxPath({-1.005f, 0.0f}, {2, 2}, 0);
    // The order is top right, top left, bottom left, bottom right, which is counterclockwise.
    const Path expected{{0, 100}, {-200, 100}, {-200, -100}, {0, -100}};
    EXPECT_EQ(p, expected);
}

TEST(CutterBoxPath, RotationTurnsTheCorners) {
    const Path p = Cutters::GetCutterBoxPath({10, 10}, {4, 2}, 90);
    ASSERT_EQ(p.size(), 4u);
    // The first corner is (2, 1) from the centre; a quarter turn counterclockwise makes it (-1,
    // 2), hence (9, 12) in world units.
    const IntPoint expected[4] = {{900, 1200}, {900, 800}, {1100, 800}, {1100, 1200}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].X, expected[i].X, 1) << i;
        EXPECT_NEAR(p[i].Y, expected[i].Y, 1) << i;
    }
    EXPECT_TRUE(ClipperLib::Orientation(p));
}

TEST(CutterExplosionPath, StarOfAlternatingRadii) {
    const Path p = Cutters::GetCutterExplosionPath({20, 40}, 8.0f, 5.0f);
    // Tips and notches alternate, starting with the tip straight up at 4000 + 800. The count
    // follows the whole part of the outer radius: 2 * (6 + 8) = 28 here, and 2 * (6 + 3) = 18 for
    // 3.9 below.
    ASSERT_EQ(p.size(), 28u);
    EXPECT_NEAR(p[0].X, 2000, 1);
    EXPECT_EQ(p[0].Y, 4800);
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(Dist(p[i], 2000, 4000), i % 2 == 0 ? 800 : 500, 1.5) << i;
    EXPECT_EQ(Cutters::GetCutterExplosionPath({0, 0}, 3.9f, 1).size(), 18u);
    EXPECT_TRUE(ClipperLib::Orientation(p));
}

TEST(CutterColliderPath, ScaledThenMoved) {
    const std::vector<Vec2> local{{-1, -0.5f}, {1, -0.5f}, {0, 1}};
    const Path p = Cutters::GetPathForCollider({10, 20}, local, 2.0f);
    // Scaling comes first: (-1, -0.5) * 2 + (10, 20) = (8, 19). Moving first would give (18, 39).
    const Path expected{{800, 1900}, {1200, 1900}, {1000, 2200}};
    EXPECT_EQ(p, expected);
    EXPECT_TRUE(Cutters::GetPathForCollider({1, 1}, std::vector<Vec2>{}, 1).empty());
}

TEST(CutterRoundedCorner, ArcThenTheEnclosingCorner) {
    struct Case {
        int angle;
        IntPoint corner;  // relative to the centre, R = 125
    };
    const Case cases[] = {
        {0, {125, 125}}, {90, {-125, 125}}, {180, {-125, -125}}, {270, {125, -125}}};
    const double cx = 675, cy = 675;  // (6.75, 6.75)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const Path p = Cutters::GetCutterRoundedCornerPath({6.75f, 6.75f}, 1.25f, c.angle);
        ASSERT_EQ(p.size(), 11u);
        for (int j = 0; j < 10; ++j) {
            // Steps of 9 degrees, so the tenth point lies at 81 degrees, one step short of the
            // quarter turn.
            const double t = c.angle * M_PI / 180 + j * M_PI / 20;
            EXPECT_NEAR(p[j].X, cx + 125 * std::cos(t), 1) << j;
            EXPECT_NEAR(p[j].Y, cy + 125 * std::sin(t), 1) << j;
        }
        EXPECT_NEAR(p[10].X, cx + c.corner.X, 1);
        EXPECT_NEAR(p[10].Y, cy + c.corner.Y, 1);
    }
    // 45 is not one of the four quarter turns, so the arc comes back without a corner point.
    EXPECT_EQ(Cutters::GetCutterRoundedCornerPath({6.75f, 6.75f}, 1.25f, 45).size(), 10u);
}

TEST(CutterBadInput, AbsurdRadiiStayBoundedAndNaNGivesFinitePoints) {
    // The point count grows with the radius, so without the cap this call would ask for an absurd
    // number of points.
    EXPECT_EQ(Cutters::GetCutterTouchPath({0, 0}, {0, 0}, 1e30f).size(),
              2u * Cutters::kMaxHalfCirclePoints);
    EXPECT_TRUE(Cutters::GetCutterTouchPath({0, 0}, {0, 0}, -5.0f).empty());
    for (const IntPoint& q : Cutters::GetCutterTouchPath({NAN, 1}, {1, INFINITY}, 3)) {
        EXPECT_LE(std::llabs(q.X), ClipperLib::loRange);
        EXPECT_LE(std::llabs(q.Y), ClipperLib::loRange);
    }
}

}  // namespace
