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
