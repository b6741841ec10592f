// Reading a full level from the database: one row lookup, the level JSON, the solution row
// and its JSON, as every level start does. The level has all 50 sand cells (200 pieces),
// 12 obstacles and a 3-section solution of 500 recorded steps.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "data/ContentBuilder.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "records/RecordJson.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLevelId = 1000;
constexpr int kSteps = 500;
constexpr int kSections = 3;

// The solution is left out here because it is stored in its own row; GetLevelDataForID joins the
// two again.
LevelData FullLevel() {
    LevelData level;
    level.level_id = kLevelId;
    level.soilItems.assign(50, true);
    for (int b = 0; b < 3; ++b) {
        // The x positions come out as 6.5, 20 and 33.5.
        level.ballItems.push_back(BallItem{static_cast<BallItem::BallColor>(b),
                                           {6.5f + 13.5f * b, 58.25f},
                                           {6.5f + 13.5f * b, 9.75f}});
    }
    for (int o = 0; o < 12; ++o) {
        Obstacle obstacle;
        // Type values run 0 to 8 and then start over, so obstacles 9, 10 and 11 repeat types 0, 1
        // and 2.
        obstacle.type = static_cast<ObstacleType>(o % 9);
        obstacle.pos = {3.3f + 3.1f * o, 15.7f + 3.9f * o};
        obstacle.length = 4.0f + 0.37f * o;
        obstacle.rotation = -45.5f + 7.25f * o;
        level.obstacles.push_back(obstacle);
    }
    return level;
}

// Each step moves the three balls and one obstacle; each section ends with a 40-point drag.
Solution FullSolution() {
    Solution solution;
    for (int s = 0; s < kSections; ++s) {
        SolutionSection section;
        // The remainder goes to the first sections: 500 / 3 is 166 with 2 left over, so the
        // sections get 167, 167 and 166 steps and the total stays 500.
        const int steps = kSteps / kSections + (s < kSteps % kSections ? 1 : 0);
        for (int step = 0; step < steps; ++step) {
            SolutionPlaybackFrame frame;
            for (int b = 0; b < 3; ++b) {
                frame.pList.emplace_back(PlaybackItem::ball, b,
                                         engine::Vec2{6.5f + 13.5f * b, 58.0f - 0.09f * step},
                                         1.7f * step, PlaybackAction::Default);
            }
            // The modulus keeps the index within the 12 obstacles that FullLevel makes; step 12
            // moves obstacle 0 again.
            frame.pList.emplace_back(PlaybackItem::obstacle, step % 12,
                                     engine::Vec2{20.0f, 30.0f - 0.01f * step}, 0.5f * step,
                                     PlaybackAction::Default);
            section.playbackFrames.push_back(frame);
        }
        for (int d = 0; d < 40; ++d) {
            // The drag runs from (10, 50) to (29.5, 20.75).
            section.dragList.emplace_back(engine::Vec2{10.0f + 0.5f * d, 50.0f - 0.75f * d});
        }
        solution.sectionList.push_back(section);
    }
    return solution;
}

// Owns a temporary database built from the fixture content, with level kLevelId overwritten by the
// full level and its solution. The folder lives as long as this object, so the pointer from db()
// must not outlive it.
class FullLevelDb {
  public:
    FullLevelDb() {
        dir_ = testfolders::NewTempFolder("zandor-bench");
        const std::string path = dir_ + "/LocalDB006.db";
        std::string error;
        // The file is opened only if building it succeeded. Either failure logs the error and
        // leaves db_ null, which the benchmark tests before using it.
        if (!ContentBuilder::BuildDatabase(std::string(ZANDOR_FIXTURES_DIR) + "/content", path,
                                           &error) ||
            !(db_ = LocalDB::OpenFile(path, "0", &error))) {
            engine::Log::Error(error);
            return;
        }
        db_->UpdateLevelData(kLevelId, RecordJson::ToJson(FullLevel()), 1);
        db_->UpdateSolution(kLevelId, RecordJson::ToJson(FullSolution()), "2026-01-01 00:00:00", 1);
    }
    ~FullLevelDb() {
        // The database is closed before its folder goes, since some platforms refuse to delete an
        // open file. The error_code overload reports a failed removal without throwing out of the
        // destructor.
        db_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    LocalDB* db() { return db_.get(); }

  private:
    std::string dir_;
    std::unique_ptr<LocalDB> db_;
};

void BM_GetLevelDataForID(benchmark::State& state) {
    // Each call logs one information line; keep it out of the timing.
    engine::Log::SetConsole(false);
    FullLevelDb fixture;
    if (!fixture.db()) {
        state.SkipWithError("could not build the benchmark database");
        return;
    }
    // One untimed read proves that both rows came back, so the loop cannot end up timing an empty
    // or partial level.
    const LevelData check = fixture.db()->GetLevelDataForID(kLevelId);
    if (check.obstacles.size() != 12 || check.solution.sectionList.size() != kSections) {
        state.SkipWithError("the stored level did not read back whole");
        return;
    }
    // Size of the two stored JSON texts, measured once outside the loop. Each iteration reads
    // both, so multiplying by the iteration count gives the bytes for the throughput figure.
    const auto textBytes =
        static_cast<std::int64_t>(fixture.db()->GetLevelForID(kLevelId)->leveldata.size() +
                                  fixture.db()->GetLevelSolution(kLevelId)->solution.size());
    for (auto _ : state) {
        LevelData level = fixture.db()->GetLevelDataForID(kLevelId);
        // Keeps the compiler from discarding a result that nothing else uses.
        benchmark::DoNotOptimize(level);
    }
    state.SetBytesProcessed(state.iterations() * textBytes);
    state.counters["json_bytes"] = static_cast<double>(textBytes);
    engine::Log::SetConsole(true);
}
BENCHMARK(BM_GetLevelDataForID)->Unit(benchmark::kMicrosecond);

}  // namespace
