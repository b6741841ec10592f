#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "terrain/Triangulator.h"
#include "tests/terrain/TerrainFixture.h"
#include "tests/terrain/TerrainTestUtil.h"

using engine::Vec2;
using Zandor::Poly;

namespace {

class TerrainStress : public terrain_test::TerrainScene {
protected:
    // The outlines' areas from their integer points, square path units.
    double ExactArea() const {
        double a = 0;
        for (Poly* p : LivePieces()) a += ClipperLib::Area(p->path);
        return a;
    }
};

// Area covered by the face mesh's triangles, square world units.
double FaceArea(const engine::Mesh& m) {
    double a = 0;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const engine::Vec3 p = m.vertices[m.triangles[t]];
        const engine::Vec3 q = m.vertices[m.triangles[t + 1]];
        const engine::Vec3 r = m.vertices[m.triangles[t + 2]];
        a += 0.5 * ((double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x));
    }
    return a;
}

TEST_F(TerrainStress, TenThousandRandomStrokesLeaveSoundPieces) {
    MakeFullField();
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> x(-2, 42), y(-2, 90), step(-2.5f, 2.5f), radius(0.3f, 3.0f);
    std::uniform_int_distribution<int> kind(0, 9);
    double total = LiveArea();
    double exact = ExactArea();
    const double start = total;
    double worstFloatGrowth = 0;
    size_t mostPoints = 0;
    for (int k = 0; k < 10000; ++k) {
        // Mostly short finger moves; some strokes that do not move and some long ones.
        const Vec2 from{x(rng), y(rng)};
        const int what = kind(rng);
        const Vec2 to = what == 0 ? from
                        : what == 1 ? Vec2{x(rng), y(rng)}
                                    : from + Vec2{step(rng), step(rng)};
        service.CutRoundedLine(from, to, what == 2 ? 3.0f : radius(rng), true);
        scene.StepFixed();  // one physics step per stroke, as in play
        const double now = LiveArea();
        const double exactNow = ExactArea();
        ASSERT_LE(exactNow, exact) << "stroke " << k;
        worstFloatGrowth = std::max(worstFloatGrowth, now - total);
        ASSERT_LE(now, total + 1e-4) << "stroke " << k;
        exact = exactNow;
        total = now;
        // New sand field now and then, so most strokes cut something.
        if (total < 0.25 * start) {
            for (engine::GameObject* o : host.levelObjects) scene.Destroy(o);
            host.levelObjects.clear();
            scene.FlushDestroyed();
            MakeFullField();
            total = LiveArea();
            exact = ExactArea();
        }
    }
    int live = 0;
    for (Poly* p : LivePieces()) {
        ++live;
        SCOPED_TRACE(testing::Message() << "piece of " << p->path.size() << " points");
        mostPoints = std::max(mostPoints, p->path.size());
        ASSERT_TRUE(terrain_test::IsSimple(p->path));
        ASSERT_GT(p->area, 0);
        EXPECT_NEAR(p->area, ClipperLib::Area(p->path) * 1e-4, 1e-3);
        EXPECT_NEAR(FaceArea(*p->mesh), p->area, 1e-3);  // the ear clipping finished
        ASSERT_NE(p->collider(), nullptr);
        EXPECT_GT(p->collider()->fixtureCount(), 0);
    }
    EXPECT_GT(live, 0);
    RecordProperty("live_pieces", live);
    RecordProperty("most_points", static_cast<int>(mostPoints));
    RecordProperty("worst_float_growth_e9", static_cast<int>(worstFloatGrowth * 1e9));
    EXPECT_EQ(scene.physics().droppedParts(), 0) << "degenerate parts reached the physics layer";
}

}  // namespace
