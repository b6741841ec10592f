// Opening the stage screen: the stage view's Show over 10 stages of 20 levels rebuilds the
// carousel's cards and sets up 200 level cells from the catalogue and the statistics.
#include <benchmark/benchmark.h>

#include "bench/BenchPackage.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "ui/StageView.h"
#include "ui/UIManager.h"
#include "ui/stage/StagePicker2.h"
#include "ui/stage/StageScreen.h"
#include "ui/stage/StageScript.h"

namespace {

constexpr int kStages = 10, kLevels = 20;

// Replaces the package's stages with kStages of kLevels copies of the first level.
void TenStagesOfTwenty(const BenchPackage& package) {
    std::string error;
    auto db = LocalDB::OpenFile(package.dir + "/package/" + GameGlobals::local_db, "0", &error);
    if (!db) return;
    const std::string leveldata = db->GetLevelForID(1000)->leveldata;
    db->ExecuteNonQuery("UPDATE Level SET state = 1, stage_id = 0 WHERE stage_id > 0");
    for (int s = 1; s <= kStages; ++s) {
        db->UpdateStage(s, "Stage " + std::to_string(s), "2026-12-24 00:00:00", 2, (s - 1) % 5, "",
                        3 * (s - 1));
        for (int p = 1; p <= kLevels; ++p)
            db->UpdateLevel(5000 + 100 * s + p, s, static_cast<float>(p), 0, "2026-12-24 00:00:00",
                            2, leveldata, 1);
    }
}

void BM_OpenStageScreen(benchmark::State& state) {
    const BenchPackage package;
    TenStagesOfTwenty(package);
    std::string error;
    engine::Log::SetEnabled(false, false);
    auto session = package.Session(&error);
    if (!session || !StageView::instance) {
        state.SkipWithError(error.empty() ? "no stage view" : error.c_str());
        return;
    }
    // A player halfway through, so that cells of every look are set up.
    session->gm().playerData->SetScore(90);
    session->gm().Set_MaxLevelCurrent(95);
    UIManager::StateDidChange_(GameState::stageView);
    session->Frame();
    StageView& view = *StageView::instance;
    int cells = 0;
    for (auto _ : state) {
        view.Show();
        state.PauseTiming();
        cells = 0;
        for (StageScript* card : view.stagePicker->stageSections)
            cells += static_cast<int>(card->cells.size());
        session->scene().FlushDestroyed();
        state.ResumeTiming();
    }
    state.counters["cells"] = cells;
    session.reset();
    engine::Log::SetEnabled(true, true);
}
BENCHMARK(BM_OpenStageScreen)->Unit(benchmark::kMillisecond);

}  // namespace
