/*
 * Checks the ear clipping Triangulator on small outlines whose results can be worked out by hand.
 * Whole runs are judged by index count and by CoveredArea, which demands counterclockwise
 * triangles and adds up their areas for comparison with the outline. Snip and InsideTriangle, the
 * tests behind each ear, are also called directly at their borderline cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terrain/Triangulator.h"

using engine::Vec2;

namespace {

// The cross product of two sides, positive when a, b, c run counterclockwise: (0,0), (4,0), (4,4)
// gives 4 * 4 - 0 * 4 = 16, twice the area of 8.
float TwiceArea(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Sum of the triangles' areas; every triangle must run counterclockwise.
float CoveredArea(const std::vector<Vec2>& pts, const std::vector<int>& idx) {
    float sum = 0;
    // The bound leaves out an incomplete last triple, and an empty list gives 0.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const float twice = TwiceArea(pts[idx[t]], pts[idx[t + 1]], pts[idx[t + 2]]);
        EXPECT_GT(twice, 0.0f) << "triangle " << t / 3 << " is not counterclockwise";
        sum += twice / 2;
    }
    return sum;
}

// The same square in both directions, each starting at the origin, so the two results differ by
// winding alone.
const std::vector<Vec2> kSquareCcw{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const std::vector<Vec2> kSquareCw{{0, 0}, {0, 4}, {4, 4}, {4, 0}};

TEST(TriangulatorArea, SignFollowsWinding) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        float expected;
    };
    // The triangle has legs 2 and 4, so its area is 4. Fewer than three points enclose nothing and
    // give 0.
    const Case cases[] = {
        {"ccw square", kSquareCcw, 16},
        {"cw square", kSquareCw, -16},
        {"ccw triangle", {{1, 1}, {3, 1}, {1, 5}}, 4},
        {"empty", {}, 0},
        {"one point", {{2, 3}}, 0},
        {"two points", {{2, 3}, {5, 7}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(Triangulator(c.pts).Area(), c.expected);
    }
}

TEST(TriangulatorTriangulate, SquaresInWorkListOrder) {
    // The first ear is tried at the last work-list position; a clockwise outline walks its
    // points backwards, so its triangles still run counterclockwise.
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        std::vector<int> expected;
        float area;
    };
    // For the first square the work list is 0, 1, 2, 3. Position 3 wraps round to give ear 3, 0,
    // 1; dropping point 0 leaves 1, 2, 3. The clockwise one starts from 3, 2, 1, 0 and gives 0, 3,
    // 2, then 2, 1, 0.
    const Case cases[] = {
        {"counterclockwise", kSquareCcw, {3, 0, 1, 1, 2, 3}, 16},
        {"clockwise", kSquareCw, {0, 3, 2, 2, 1, 0}, -16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Triangulator t(c.pts);
        const std::vector<int> idx = t.Triangulate();
        EXPECT_EQ(idx, c.expected);
        // The area keeps the sign of the winding, although the triangles come out counterclockwise
        // either way.
        EXPECT_FLOAT_EQ(t.area, c.area);
        EXPECT_FLOAT_EQ(CoveredArea(c.pts, idx), 16.0f);
    }
}

TEST(TriangulatorTriangulate, ConcaveOutlinesAreCoveredExactly) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
    };
    // The areas are 7 for the L (4 x 1 plus 1 x 3) and 10 for the U (16 less a gap of 2 x 3).
    const Case cases[] = {
        {"L", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}},
        {"U clockwise", {{0, 0}, {0, 4}, {1, 4}, {1, 1}, {3, 1}, {3, 4}, {4, 4}, {4, 0}}},
        {"comb",
         {{0, 0},
          {6, 0},
          {6, 3},
          {5, 3},
          {5, 1},
          {4, 1},
          {4, 3},
          {3, 3},
          {3, 1},
          {2, 1},
          {2, 3},
          {1, 3},
          {1, 1},
          {0.5f, 1},
          {0.5f, 3},
          {0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Triangulator t(c.pts);
        const std::vector<int> idx = t.Triangulate();
        // A simple outline of n points splits into n - 2 triangles, so the comb's 16 points give
        // 14 triangles and 42 indices. A lower count means that clipping stopped early.
        ASSERT_EQ(idx.size(), 3 * (c.pts.size() - 2));
        // The U runs clockwise and has a negative area, hence the absolute value.
        EXPECT_NEAR(CoveredArea(c.pts, idx), std::fabs(t.area), 1e-4f);
    }
}

TEST(TriangulatorTriangulate, TooFewPointsGiveNothing) {
    for (const std::vector<Vec2>& pts : {std::vector<Vec2>{}, {{1, 1}}, {{1, 1}, {2, 2}}}) {
        Triangulator t(pts);
        EXPECT_TRUE(t.Triangulate().empty());
        EXPECT_EQ(t.area, 0.0f);
    }
}

TEST(TriangulatorTriangulate, SelfIntersectingOutlineStopsWithPartialResult) {
    // A bow tie with a tail: the crossing leaves a remainder that has no ear.
    const std::vector<Vec2> pts{{0, 0}, {4, 4}, {4, 0}, {0, 4}, {-1, 2}};
    Triangulator t(pts);
    const std::vector<int> idx = t.Triangulate();
    EXPECT_EQ(idx.size() % 3, 0u);
    // A full result would have 3 * (5 - 2) = 9 indices. Triangulate must give up and return whole
    // triangles instead of searching forever.
    EXPECT_LT(idx.size(), 3 * (pts.size() - 2));
}

TEST(TriangulatorInsideTriangle, EdgesAndCornersCountAsInside) {
    const Vec2 A{0, 0}, B{4, 0}, C{0, 4};
    struct Case {
        Vec2 p;
        bool inside;
    };
    // The long side is the line x + y = 4, so (2, 2) lies on it and counts as inside, while (2.1,
    // 2.1) is just beyond.
    const Case cases[] = {
        {{1, 1}, true},      {{2, 0}, true},  {{0, 2}, true},        {{2, 2}, true},
        {{0, 0}, true},      {{4, 0}, true},  {{2.1f, 2.1f}, false}, {{-0.1f, 1}, false},
        {{1, -0.1f}, false}, {{5, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(Triangulator::InsideTriangle(A, B, C, c.p), c.inside);
    }
}

TEST(TriangulatorSnip, PointOnTheEarsEdgeBlocksIt) {
    // A square with a notch whose tip is P4; the ear at P1 has the edge P0-P2.
    struct Case {
        const char* name;
        Vec2 tip;
        bool ear;
    };
    // The edge P0-P2 is the diagonal y = x, and the ear at (4, 0) lies below it. (2.1, 1.9) is
    // therefore inside the ear and (1.9, 2.1) outside. A tip exactly on the diagonal blocks too,
    // since InsideTriangle counts edges as inside.
    const Case cases[] = {
        {"tip on the edge", {2, 2}, false},
        {"tip inside", {2.1f, 1.9f}, false},
        {"tip outside", {1.9f, 2.1f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Triangulator t({{0, 0}, {4, 0}, {4, 4}, {0, 4}, c.tip});
        // The first three arguments are positions in the work list, followed by the number of its
        // entries in use and the list itself.
        EXPECT_EQ(t.Snip(0, 1, 2, 5, {0, 1, 2, 3, 4}), c.ear);
    }
}

TEST(TriangulatorSnip, StraightAndReflexCornersAreNoEars) {
    // The first three points lie on one line, so the corner at (2, 0) has no area to clip.
    Triangulator straight({{0, 0}, {2, 0}, {4, 0}, {4, 4}});
    EXPECT_FALSE(straight.Snip(0, 1, 2, 4, {0, 1, 2, 3}));
    // The corner at (2, 1) turns clockwise: the cross product is -2 * 4 - 1 * 0 = -8, so the
    // triangle would lie outside the outline.
    Triangulator reflex({{0, 0}, {4, 0}, {2, 1}, {4, 4}});
    EXPECT_FALSE(reflex.Snip(1, 2, 3, 4, {0, 1, 2, 3}));
}

}  // namespace
