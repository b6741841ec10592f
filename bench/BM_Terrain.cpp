// Terrain cuts: one finger stroke segment through a full field against the bare Clipper work
// of the same pieces, and building sand grids with their rounded corners.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>
#include <vector>

#include "terrain/Cutters.h"
#include "tests/terrain/TerrainWorld.h"

using ClipperLib::Path;
using ClipperLib::Paths;
using engine::Vec2;
using Zandor::Poly;

namespace {

// About one frame of a finger moving at 70 units per second, across the corner of four
// pieces in the middle of the field.
constexpr Vec2 kFrom{18.6f, 41.3f};
constexpr Vec2 kTo{19.5f, 42.1f};
constexpr float kRadius = 3.0f;

// A full field that can be put back after each stroke.
class StrokeField : public terrain_test::TerrainWorld {
  public:
    StrokeField() {
        MakeFullField();
        grid_ = LivePieces();
        for (Poly* p : grid_) squares_.push_back(p->path);
        scene.StepFixed();
    }

    void Restore() {
        for (size_t i = 0; i < grid_.size(); ++i) {
            Poly* p = grid_[i];
            if (p->gameObject()->activeSelf() && p->path == squares_[i]) continue;
            p->gameObject()->SetActive(true);
            p->UpdateMesh(squares_[i]);
        }
        for (size_t i = grid_.size(); i < host.levelObjects.size(); ++i)
            scene.Destroy(host.levelObjects[i]);
        host.levelObjects.resize(grid_.size());
        scene.FlushDestroyed();
        scene.StepFixed();  // the frame's physics step settles the re-made fixtures
    }

    // Outlines of the pieces the stroke's query finds.
    std::vector<Path> TouchedOutlines() {
        std::vector<Path> out;
        const Vec2 d = kTo - kFrom;
        for (engine::Collider2D* c : scene.physics().CircleCastAll(
                 kFrom, kRadius, d.Normalized(), d.Length(), TerrainService::kSoilMask))
            out.push_back(c->gameObject()->GetComponent<Poly>()->path);
        return out;
    }

  private:
    std::vector<Poly*> grid_;
    std::vector<Path> squares_;
};

void BM_FingerStroke(benchmark::State& state) {
    StrokeField field;
    const size_t touched = field.TouchedOutlines().size();
    for (auto _ : state) {
        state.PauseTiming();
        field.Restore();
        state.ResumeTiming();
        field.service.CutRoundedLine(kFrom, kTo, kRadius, false);
    }
    state.counters["pieces"] = static_cast<double>(touched);
}
BENCHMARK(BM_FingerStroke)->Unit(benchmark::kMicrosecond);

void BM_FingerStrokeRawClipper(benchmark::State& state) {
    StrokeField field;
    const std::vector<Path> subjects = field.TouchedOutlines();
    const Path cutter = Cutters::GetCutterTouchPath(kTo, kFrom, kRadius);
    for (auto _ : state) {
        for (const Path& subject : subjects) {
            ClipperLib::Clipper clipper;
            clipper.AddPath(subject, ClipperLib::ptSubject, true);
            clipper.AddPath(cutter, ClipperLib::ptClip, true);
            Paths out;
            clipper.Execute(ClipperLib::ctDifference, out, ClipperLib::pftEvenOdd,
                            ClipperLib::pftEvenOdd);
            ClipperLib::SimplifyPolygons(out, ClipperLib::pftPositive);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["pieces"] = static_cast<double>(subjects.size());
}
BENCHMARK(BM_FingerStrokeRawClipper)->Unit(benchmark::kMicrosecond);

// A grid of 5 x 10 cells of 2 x 2 pieces as the level builder lays it out: the pieces of the
// cells with sand, then a rounded corner wherever an inner grid vertex has sand on one side
// only (the builder's four cases).
void BuildGrid(terrain_test::TerrainWorld& world, const std::vector<bool>& sand) {
    constexpr int kColumns = 5, kRows = 10;
    auto at = [&](int c, int r) { return sand[c + r * kColumns]; };
    for (int vx = 0; vx < kColumns * 2; ++vx)
        for (int vy = 0; vy < kRows * 2; ++vy)
            if (at(vx / 2, vy / 2)) world.MakePiece(vx, vy);
    for (int i = 0; i < kColumns - 1; ++i)
        for (int j = 0; j < kRows - 1; ++j) {
            const Vec2 v{8.0f * (i + 1), 8.0f * (j + 1)};
            const bool ll = at(i, j), ul = at(i, j + 1), lr = at(i + 1, j), ur = at(i + 1, j + 1);
            if (ll && !ul && !lr)
                world.service.CutRoundedCorner(v + Vec2{-1.225f, -1.225f}, 1.25f, 0);
            if (lr && !ur && !ll && !ul)
                world.service.CutRoundedCorner(v + Vec2{1.225f, -1.225f}, 1.25f, 90);
            if (ur && !lr && !ul)
                world.service.CutRoundedCorner(v + Vec2{1.225f, 1.225f}, 1.25f, 180);
            if (ul && !ll && !lr && !ur)
                world.service.CutRoundedCorner(v + Vec2{-1.225f, 1.225f}, 1.25f, 270);
        }
}

void BuildGridBenchmark(benchmark::State& state, const std::vector<bool>& sand) {
    terrain_test::TerrainWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        for (engine::GameObject* o : world.host.levelObjects) world.scene.Destroy(o);
        world.host.levelObjects.clear();
        world.scene.FlushDestroyed();
        world.scene.StepFixed();
        state.ResumeTiming();
        BuildGrid(world, sand);
    }
    state.counters["pieces"] = static_cast<double>(world.LivePieces().size());
}

// All 50 cells: 200 pieces; no inner vertex has sand on one side only, so nothing is rounded.
void BM_BuildFullGrid(benchmark::State& state) {
    BuildGridBenchmark(state, std::vector<bool>(50, true));
}
BENCHMARK(BM_BuildFullGrid)->Unit(benchmark::kMillisecond);

// A checkerboard: 100 pieces and 36 rounded corners, the most corners a grid can have.
void BM_BuildCheckerGrid(benchmark::State& state) {
    std::vector<bool> sand(50);
    for (int k = 0; k < 50; ++k) sand[k] = (k % 5 + k / 5) % 2 == 0;
    BuildGridBenchmark(state, sand);
}
BENCHMARK(BM_BuildCheckerGrid)->Unit(benchmark::kMillisecond);

}  // namespace
