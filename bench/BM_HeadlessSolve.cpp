// A recorded hint replayed headless by the autoplay bot, from entering the level to its
// completion: the whole game loop (touch handling, fixed physics steps, actors, digging, the
// replay) without drawing. Reported as game seconds simulated per wall-clock second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchPackage.h"
#include "engine/core/Log.h"
#include "game/AutoplayBot.h"
#include "game/GameManager.h"
#include "records/GameGlobals.h"
#include "session/GameSession.h"

namespace {

// Hundreds of levels, each run a fixed number of times: left to calibrate, the library calls
// each benchmark again for every count it tries, each time with a new game session, and the
// whole program ran for longer than five minutes. A solve takes 10 to 40 ms, an entry about 1.
constexpr int kSolvesPerLevel = 6;
constexpr int kEntriesPerLevel = 60;

// ZANDOR_BENCH_ITERATIONS=N runs each level exactly N times instead (under a profiler one or
// two are plenty).
void SetRunLength(benchmark::internal::Benchmark* b, int iterations) {
    if (const char* n = getenv("ZANDOR_BENCH_ITERATIONS"); n && atoi(n) > 0) iterations = atoi(n);
    b->Iterations(iterations);
}

// Ids of the shipped levels that have a recorded hint, in ascending order.
std::vector<int> ShippedSolutionIds() {
    std::vector<int> ids;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZANDOR_SOURCE_DIR) +
                                                                 "/content/solutions")) {
        if (entry.path().extension() != ".json") continue;
        try {
            ids.push_back(std::stoi(entry.path().stem().string()));
        } catch (const std::exception&) {
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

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
// Every shipped level with a recorded hint: the slowest one is the figure that counts.
const bool registered = [] {
    auto* b = benchmark::RegisterBenchmark("BM_HeadlessSolve", BM_HeadlessSolve);
    for (int id : ShippedSolutionIds()) b->Arg(id);
    b->Unit(benchmark::kMillisecond);
    SetRunLength(b, kSolvesPerLevel);
    return true;
}();

// Entering a level as a tapped level cell does, up to its first frame of play: the catalogue
// read, every build the screens ask for on the way and the heads-up display. Each time it is
// entered from another level in play (level 1000, or 1001 for level 1000 itself).
void BM_EnterLevel(benchmark::State& state) {
    const int levelId = static_cast<int>(state.range(0));
    const BenchPackage package;
    std::string error;
    engine::Log::SetEnabled(false, false);
    auto session = package.Session(&error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        session->EnterLevel(levelId);  // the tap and the frame it starts
        state.PauseTiming();
        const bool playing = session->gm().inPlay.lastLevel_id == levelId;
        session->EnterLevel(GameGlobals::first_level_id == levelId ? levelId + 1
                                                                   : GameGlobals::first_level_id);
        state.ResumeTiming();
        if (!playing) {
            state.SkipWithError("the level was not entered");
            break;
        }
    }
    session.reset();
    engine::Log::SetEnabled(true, true);
}
const bool registeredEnter = [] {
    auto* b = benchmark::RegisterBenchmark("BM_EnterLevel", BM_EnterLevel);
    for (int id : ShippedSolutionIds()) b->Arg(id);
    b->Unit(benchmark::kMillisecond);
    SetRunLength(b, kEntriesPerLevel);
    return true;
}();

}  // namespace
