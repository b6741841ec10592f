// A recorded hint replayed headless by the autoplay bot, from entering the level to its
// completion: the whole game loop (touch handling, fixed physics steps, actors, digging, the
// replay) without drawing. Reported as game seconds simulated per wall-clock second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/BenchPackage.h"
#include "engine/core/Log.h"
#include "game/AutoplayBot.h"
#include "records/GameGlobals.h"
#include "session/GameSession.h"

namespace {

void BM_HeadlessSolve(benchmark::State& state) {
    const int levelId = static_cast<int>(state.range(0));
    const BenchPackage package;
    std::string error;
    // ZANDOR_BENCH_LOG=1 keeps the game log on, to see why a solve did not complete.
    if (!getenv("ZANDOR_BENCH_LOG")) engine::Log::SetEnabled(false, false);
    auto session = package.Session(&error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        session->EnterLevel(levelId);
        AutoplayBot& bot = session->StartAutoplay();
        int frames = 0;
        while (!session->levelCompleted() && frames < 60 * 180) {
            session->Frame();
            ++frames;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += frames * GameSession::kFrame;
        session->scene().Destroy(bot.gameObject());  // one bot per solve
        if (!session->levelCompleted()) {
            state.SkipWithError("the hint did not complete the level");
            break;
        }
    }
    state.counters["game_s_per_solve"] = gameSeconds / std::max<double>(1, state.iterations());
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    session.reset();
    engine::Log::SetEnabled(true, true);
}
// Level 1000 (one drag, one ball) and 1022 (the last level of stage 3).
BENCHMARK(BM_HeadlessSolve)->Arg(1000)->Arg(1022)->Unit(benchmark::kMillisecond);

}  // namespace
