#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "terrain/Cutters.h"
#include "terrain/TerrainService.h"
#include "tests/terrain/TerrainTestUtil.h"

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using engine::Vec2;

namespace {

const Path kSquare{{0, 0}, {400, 0}, {400, 400}, {0, 400}};

double TotalArea(const Paths& paths) {
    double a = 0;
    for (const Path& p : paths) a += ClipperLib::Area(p);
    return a;
}

TEST(Carve, BandThroughTheMiddleSplitsInTwo) {
    const Path band = Cutters::GetCutterBoxPath({2, 2}, {1, 6}, 0);
    const Paths out = TerrainService::Carve(kSquare, band);
    ASSERT_EQ(out.size(), 2u);
    for (const Path& p : out) EXPECT_DOUBLE_EQ(ClipperLib::Area(p), 150 * 400);
}

TEST(Carve, CutterCoveringEverythingLeavesNothing) {
    EXPECT_TRUE(
        TerrainService::Carve(kSquare, Cutters::GetCutterTouchPath({2, 2}, {2, 2}, 3)).empty());
}

TEST(Carve, CutterElsewhereGivesTheOutlineBack) {
    const Paths out =
        TerrainService::Carve(kSquare, Cutters::GetCutterTouchPath({20, 20}, {20, 20}, 3));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(out[0]), 160000);
    EXPECT_TRUE(std::is_permutation(out[0].begin(), out[0].end(), kSquare.begin()));
}

TEST(Carve, HoleInsideOpensIntoPiecesWithoutHoles) {
    // A cutter wholly inside the piece: the remainder must not be "outline plus a hole
    // outline", since a hole outline would be filled in as a piece of its own.
    const Path hole = Cutters::GetCutterTouchPath({2, 2}, {2, 2}, 1);
    const Paths out = TerrainService::Carve(kSquare, hole);
    ASSERT_GE(out.size(), 2u);
    for (const Path& p : out) {
        EXPECT_GT(ClipperLib::Area(p), 0);
        EXPECT_TRUE(terrain_test::IsSimple(p));
        EXPECT_EQ(ClipperLib::PointInPolygon(IntPoint(200, 200), p), 0);
    }
    // Splitting leaves points a unit apart where the line meets the hole; dropping them
    // costs a sliver of sand, never adds any.
    EXPECT_LE(TotalArea(out), 160000 - ClipperLib::Area(hole));
    EXPECT_GE(TotalArea(out), 160000 - ClipperLib::Area(hole) - 200);
}

TEST(Carve, TwoHolesAreBothOpened) {
    Path twoHoles = Cutters::GetCutterBoxPath({1, 1}, {0.5f, 0.5f}, 0);
    const Paths a = TerrainService::Carve(kSquare, twoHoles);
    Paths all;
    for (const Path& p : a) {
        const Paths b =
            TerrainService::Carve(p, Cutters::GetCutterBoxPath({3, 3}, {0.5f, 0.5f}, 0));
        all.insert(all.end(), b.begin(), b.end());
    }
    for (const Path& p : all) {
        EXPECT_GT(ClipperLib::Area(p), 0);
        EXPECT_EQ(ClipperLib::PointInPolygon(IntPoint(100, 100), p), 0);
        EXPECT_EQ(ClipperLib::PointInPolygon(IntPoint(300, 300), p), 0);
    }
    EXPECT_LE(TotalArea(all), 160000 - 2 * 50 * 50);
    EXPECT_GE(TotalArea(all), 160000 - 2 * 50 * 50 - 400);
}

TEST(Carve, NearDuplicateAndNearlyStraightPointsAreDropped) {
    // A corner doubled one unit away and a bump one unit below a straight edge; the cut
    // notches the top edge so the piece stays whole.
    const Path noisy{{0, 0}, {1, 0}, {200, -1}, {400, 0}, {400, 400}, {0, 400}};
    const Paths out = TerrainService::Carve(noisy, Cutters::GetCutterBoxPath({2, 4}, {1, 1}, 0));
    ASSERT_EQ(out.size(), 1u);
    const Path& p = out[0];
    EXPECT_EQ(std::count(p.begin(), p.end(), IntPoint(200, -1)), 0);
    for (size_t i = 0; i < p.size(); ++i) {
        const IntPoint& a = p[i];
        const IntPoint& b = p[(i + 1) % p.size()];
        EXPECT_GT(std::hypot(double(b.X - a.X), double(b.Y - a.Y)), TerrainService::kCleanDistance);
    }
    EXPECT_LE(ClipperLib::Area(p), ClipperLib::Area(noisy) - 100 * 50);
    EXPECT_TRUE(terrain_test::IsSimple(p));
}

TEST(Carve, CleaningNeverAddsSand) {
    // A notch one unit deep: dropping its points would fill the notch back in.
    const Path notched{{0, 0}, {200, 0}, {201, 1}, {202, 0}, {400, 0}, {400, 400}, {0, 400}};
    const Paths out = TerrainService::Carve(notched, Cutters::GetCutterBoxPath({2, 4}, {1, 1}, 0));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::count(out[0].begin(), out[0].end(), IntPoint(201, 1)), 1);
}

TEST(Carve, TinyFragmentsCountAsGone) {
    // Leaves a 5 x 5 unit corner (0.0025 square world units) and the rest of the square.
    const Path cut{{5, -10}, {410, -10}, {410, 410}, {-10, 410}, {-10, 5}, {5, 5}};
    const Paths out = TerrainService::Carve(kSquare, cut);
    EXPECT_TRUE(out.empty());
}

TEST(Carve, SliversCountAsGone) {
    // Big enough by area, but far too thin to draw or to collide with.
    const Path slivers[] = {
        {{0, 0}, {3000, 1000}, {3001, 1000}, {1, 0}},  // slanted strip, 0.3 path units across
        {{0, 0}, {400, 0}, {200, 1}},                  // flat triangle, 1 path unit high
    };
    for (const Path& s : slivers) {
        EXPECT_GE(std::fabs(ClipperLib::Area(s)), TerrainService::kMinPieceArea * 1e4);
        EXPECT_TRUE(
            TerrainService::Carve(s, Cutters::GetCutterTouchPath({0, 0}, {0, 0}, 0.05f)).empty());
    }
    // A strip 3 path units across stays.
    const Path strip{{0, 0}, {400, 0}, {400, 3}, {0, 3}};
    EXPECT_EQ(
        TerrainService::Carve(strip, Cutters::GetCutterTouchPath({0, 0}, {0, 0}, 0.005f)).size(),
        1u);
}

TEST(Carve, RoundingArtefactsOfClipperAreSplitApart) {
    // Found by random cuts: Clipper rounds crossings to whole units and its strictly simple
    // output splits only at coinciding points, so a point can touch or poke a fraction of a
    // unit through an edge of its own outline.
    struct Case {
        const char* name;
        Path subject, cutter;
    };
    const Case cases[] = {
        {"star tip 0.23 units through an edge",
         {{3198, 3914},
          {3003, 3987},
          {3006, 3972},
          {3149, 3854},
          {3019, 3903},
          {3026, 3865},
          {3170, 3742}},
         {{3059, 4005},
          {3040, 3914},
          {2956, 3956},
          {3016, 3884},
          {2931, 3845},
          {3025, 3847},
          {3002, 3756},
          {3059, 3831},
          {3116, 3756},
          {3093, 3847},
          {3187, 3845},
          {3101, 3884},
          {3161, 3956},
          {3078, 3914}}},
        {"hole split through a point of the outline",
         {{2400, 7442},
          {2322, 7340},
          {2356, 7476},
          {2216, 7473},
          {2343, 7531},
          {2285, 7600},
          {2082, 7600},
          {2082, 7536},
          {2085, 7535},
          {2091, 7530},
          {2095, 7523},
          {2109, 7471},
          {2107, 7463},
          {2102, 7457},
          {2095, 7453},
          {2087, 7453},
          {2082, 7454},
          {2082, 7200},
          {2400, 7200}},
         {{2322, 7312},
          {2316, 7287},
          {2292, 7294},
          {2310, 7277},
          {2292, 7260},
          {2316, 7267},
          {2322, 7243},
          {2328, 7267},
          {2352, 7260},
          {2333, 7277},
          {2352, 7294},
          {2328, 7287}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(terrain_test::IsSimple(c.subject));
        const Paths out = TerrainService::Carve(c.subject, c.cutter);
        ASSERT_FALSE(out.empty());
        for (const Path& p : out) {
            EXPECT_TRUE(terrain_test::IsSimple(p));
            EXPECT_GT(ClipperLib::Area(p), 0);
        }
        EXPECT_LE(TotalArea(out), ClipperLib::Area(c.subject));
    }
    // The first case as Clipper alone leaves it.
    ClipperLib::Clipper clipper;
    clipper.AddPath(cases[0].subject, ClipperLib::ptSubject, true);
    clipper.AddPath(cases[0].cutter, ClipperLib::ptClip, true);
    Paths raw;
    clipper.Execute(ClipperLib::ctDifference, raw, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    ClipperLib::SimplifyPolygons(raw, ClipperLib::pftPositive);
    EXPECT_FALSE(std::all_of(raw.begin(), raw.end(), terrain_test::IsSimple));
}

TEST(Carve, DegenerateCuttersChangeNothing) {
    const Path cutters[] = {
        {},
        {{100, 100}},
        {{100, 100}, {300, 300}},
        {{100, 100}, {200, 200}, {300, 300}},  // collinear
        Cutters::GetCutterTouchPath({2, 2}, {2, 2}, 0),
    };
    for (const Path& c : cutters) {
        const Paths out = TerrainService::Carve(kSquare, c);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_DOUBLE_EQ(ClipperLib::Area(out[0]), 160000);
    }
}

TEST(Carve, RandomCutsNeverAddSandAndStaySimple) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-1, 5), rad(0.2f, 3.5f);
    Paths pieces{kSquare};
    for (int k = 0; k < 400 && !pieces.empty(); ++k) {
        const Vec2 a{pos(rng), pos(rng)}, b{pos(rng), pos(rng)};
        const Path cutter = Cutters::GetCutterTouchPath(b, a, rad(rng) * 0.3f);
        Paths next;
        for (const Path& p : pieces) {
            const Paths out = TerrainService::Carve(p, cutter);
            EXPECT_LE(TotalArea(out), ClipperLib::Area(p)) << k;
            next.insert(next.end(), out.begin(), out.end());
        }
        pieces = next;
        for (const Path& p : pieces) {
            ASSERT_TRUE(terrain_test::IsSimple(p)) << k;
            ASSERT_GT(ClipperLib::Area(p), 0) << k;
        }
    }
}

}  // namespace
