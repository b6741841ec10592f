// Opening the stage screen: the stage view's Show over the shipped catalogue rebuilds the
// carousel's cards and sets up a level cell for every level from the catalogue and the
// statistics.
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

// Live levels of the live stages, and the score that opens the last stage.
struct Catalogue {
    int levels = 0;
    int topScore = 0;
};

Catalogue CountCatalogue(LocalDB& db) {
    Catalogue c;
    for (const Stage& stage : db.GetStages()) {
        c.levels += static_cast<int>(db.GetStageLevels(stage.id).size());
        c.topScore = std::max(c.topScore, stage.required_score_to_unlock);
    }
    return c;
}

void BM_OpenStageScreen(benchmark::State& state) {
    const BenchPackage package;
    std::string error;
    engine::Log::SetEnabled(false, false);
    auto session = package.Session(&error);
    if (!session || !StageView::instance) {
        state.SkipWithError(error.empty() ? "no stage view" : error.c_str());
        return;
    }
    // A player halfway through, so that cells of every look are set up.
    const Catalogue catalogue = CountCatalogue(*session->gm().localDB);
    session->gm().playerData->SetScore(catalogue.topScore / 2);
    session->gm().Set_MaxLevelCurrent(catalogue.levels / 2);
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
