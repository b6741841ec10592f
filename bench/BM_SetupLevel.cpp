// Building a whole level: 200 sand pieces, their rounded corners, three balls with baskets and
// one obstacle of every kind with its clearing cut.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/BenchPackage.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "records/RecordJson.h"
#include "session/GameSession.h"

namespace {

void BM_SetupLevelFull(benchmark::State& state) {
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
    int pieces = 0;
    // The session starts on the title screen's level; the game always clears a level before
    // building the next, so clear it here too.
    gm.CleanupLevel();
    session->scene().FlushDestroyed();
    session->scene().physics().FlushPairs();
    for (auto _ : state) {
        gm.SetupLevel(1000, level, 0);
        state.PauseTiming();
        pieces = 0;
        for (engine::GameObject* obj : gm.inPlay.levelObjects)
            if (obj->GetComponent<Zandor::Poly>() && obj->activeSelf()) ++pieces;
        gm.CleanupLevel();
        session->scene().FlushDestroyed();
        session->scene().physics().FlushPairs();  // the game steps every frame
        state.ResumeTiming();
    }
    state.counters["live_pieces"] = pieces;
    session.reset();
    engine::Log::SetEnabled(true, true);
}
BENCHMARK(BM_SetupLevelFull)->Unit(benchmark::kMillisecond);

}  // namespace
