#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/terrain/TerrainFixture.h"
#include "tests/terrain/TerrainTestUtil.h"

using engine::Vec2;
using Zandor::Poly;

namespace {

// Area covered by the face mesh's triangles laid over the piece's outline, square world units
// (the face itself reaches a hair past the outline).
double FaceArea(const engine::Mesh& m, const ClipperLib::Path& path) {
    auto at = [&](int i) { return Vec2{path[i].X * 0.01f, path[i].Y * 0.01f}; };
    double a = 0;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const Vec2 p = at(m.triangles[t]);
        const Vec2 q = at(m.triangles[t + 1]);
        const Vec2 r = at(m.triangles[t + 2]);
        a += 0.5 * ((double(q.x) - p.x) * (double(r.y) - p.y) -
                    (double(q.y) - p.y) * (double(r.x) - p.x));
    }
    return a;
}

class TerrainStress : public terrain_test::TerrainScene {
  protected:
    struct Totals {
        double area = 0;   // Poly::area, square world units
        double exact = 0;  // from the integer outlines, square path units
        size_t mostPoints = 0;
    };
    Totals Measure() const {
        Totals t;
        for (Poly* p : LivePieces()) {
            t.area += p->area;
            t.exact += ClipperLib::Area(p->path);
            t.mostPoints = std::max(t.mostPoints, p->path.size());
        }
        return t;
    }
    // Every live piece: a simple outline, a positive area matching it, a face that covers it
    // (the ear clipping finished) and a collider with fixtures.
    void CheckPieces() {
        for (Poly* p : LivePieces()) {
            SCOPED_TRACE(testing::Message() << "piece of " << p->path.size() << " points");
            ASSERT_TRUE(terrain_test::IsSimple(p->path));
            ASSERT_GT(p->area, 0);
            EXPECT_NEAR(p->area, ClipperLib::Area(p->path) * 1e-4, 1e-3);
            ASSERT_EQ(p->mesh->vertices.size(), p->path.size());
            EXPECT_NEAR(FaceArea(*p->mesh, p->path), p->area, 1e-3);
            ASSERT_NE(p->collider(), nullptr);
            EXPECT_GT(p->collider()->fixtureCount(), 0);
        }
    }
};

TEST_F(TerrainStress, TenThousandRandomStrokesLeaveSoundPieces) {
    MakeFullField();
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> x(-2, 42), y(-2, 90), step(-2.5f, 2.5f),
        radius(0.3f, 3.0f);
    std::uniform_int_distribution<int> kind(0, 9);
    Totals before = Measure();
    const double full = before.area;
    size_t mostPoints = before.mostPoints;
    int fields = 1;
    for (int k = 0; k < 10000; ++k) {
        // Mostly short finger moves of random width; some finger-sized, some that do not
        // move, some across the whole field.
        const Vec2 from{x(rng), y(rng)};
        const int what = kind(rng);
        const Vec2 to = what == 0   ? from
                        : what == 1 ? Vec2{x(rng), y(rng)}
                                    : from + Vec2{step(rng), step(rng)};
        service.CutRoundedLine(from, to, what == 2 ? 3.0f : radius(rng), true);
        scene.StepFixed();  // one physics step per stroke, as in play
        const Totals now = Measure();
        ASSERT_LE(now.exact, before.exact) << "stroke " << k;
        ASSERT_LE(now.area, before.area + 1e-4) << "stroke " << k;
        mostPoints = std::max(mostPoints, now.mostPoints);
        before = now;
        if (now.area < 0.25 * full) {  // a fresh field, so that most strokes cut something
            ASSERT_NO_FATAL_FAILURE(CheckPieces()) << "stroke " << k;
            for (engine::GameObject* o : host.levelObjects) scene.Destroy(o);
            host.levelObjects.clear();
            scene.FlushDestroyed();
            MakeFullField();
            before = Measure();
            ++fields;
        }
    }
    ASSERT_NO_FATAL_FAILURE(CheckPieces());
    EXPECT_FALSE(LivePieces().empty());
    EXPECT_EQ(scene.physics().droppedParts(), 0) << "degenerate parts reached the physics layer";
    RecordProperty("fields", fields);
    RecordProperty("most_points", static_cast<int>(mostPoints));
}

}  // namespace
