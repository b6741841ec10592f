// Undo of a stroke on a full level: the snapshot taken as a finger comes down (every sand
// outline, every body and actor) and putting the level back after a long diagonal stroke
// that cut through dozens of pieces and split some, with the physics run on meanwhile.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>

#include "bench/BenchPackage.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "game/LevelSnapshot.h"
#include "session/GameSession.h"
#include "terrain/Poly.h"

namespace {

// This thread's CPU time in milliseconds: the machine is shared, and wall time would count the
// time others take from it.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

void BM_UndoStroke(benchmark::State& state) {
    const BenchPackage package;
    std::string error;
    engine::Log::SetEnabled(false, false);
    auto session = package.Session(&error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameManager& gm = session->gm();
    const LevelData level = EveryObstacleFullGrid();
    // Into play, then the full level in place of the one the game view started.
    gm.SwitchToLevel(GameGlobals::first_level_id, &level, false);
    gm.CleanupLevel();
    session->scene().FlushDestroyed();
    gm.SetupLevel(GameGlobals::first_level_id, level, 0);
    session->RunSeconds(1);
    auto sandArea = [&] {
        double a = 0;
        for (engine::GameObject* o : gm.inPlay.levelObjects)
            if (auto* p = o->GetComponent<Zandor::Poly>(); p && o->activeSelf()) a += p->area;
        return a;
    };
    const double area = sandArea();
    LevelSnapshot snap;
    snap.scene = &session->scene();
    double snapMs = 0, restoreMs = 0;
    int pieces = 0, cut = 0;
    double dug = 0;
    for (auto _ : state) {
        const double t0 = CpuMs();
        snap.Capture(gm.inPlay.levelObjects,
                     {gm.attempt.ballsLeft, gm.attempt.starsCollected, gm.attempt.wrongDeliveries});
        const double t1 = CpuMs();
        state.PauseTiming();
        // A finger dragged from the top left to the bottom right, one unit per event.
        const size_t before = gm.inPlay.levelObjects.size();
        engine::Vec2 from{2, 62};
        for (int i = 1; i <= 50; ++i) {
            const engine::Vec2 to{2 + 0.72f * i, 62 - 0.9f * i};
            gm.CutRoundedLine(from, to, GameGlobals::cutRadius);
            from = to;
        }
        for (int i = 0; i < 15; ++i) session->scene().StepFixed();
        cut = static_cast<int>(gm.inPlay.levelObjects.size() - before);
        dug = area - sandArea();
        state.ResumeTiming();
        const double t2 = CpuMs();
        snap.Restore(gm.inPlay.levelObjects);
        const double t3 = CpuMs();
        state.PauseTiming();
        session->scene().FlushDestroyed();
        session->scene().physics().FlushPairs();
        if (std::abs(sandArea() - area) > 1e-3) {
            state.SkipWithError("the sand did not come back");
            break;
        }
        state.ResumeTiming();
        snapMs += t1 - t0;
        restoreMs += t3 - t2;
    }
    pieces = static_cast<int>(snap.pieceCount());
    const double n = static_cast<double>(state.iterations());
    state.counters["snapshot_ms"] = snapMs / n;
    state.counters["restore_ms"] = restoreMs / n;
    state.counters["pieces"] = pieces;
    state.counters["pieces_split_off"] = cut;
    state.counters["sand_dug"] = dug;
    session.reset();
    engine::Log::SetEnabled(true, true);
}
// The stroke and the physics between the two timed parts take far longer than either; left to
// calibrate, the library would repeat them for minutes. A fixed count keeps the run short.
BENCHMARK(BM_UndoStroke)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
