// The editor's field rebuilt after one edit (a thing moved half a unit) on a full level: every
// sand cell, three balls with baskets and one obstacle of every kind. Counted to the end of the
// frame, where the old level's objects are destroyed.
#include <benchmark/benchmark.h>

#include "bench/BenchPackage.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "session/GameSession.h"
#include "ui/EditorView.h"

namespace {

void BM_EditorRebuild(benchmark::State& state) {
    const BenchPackage package;
    std::string error;
    engine::Log::SetEnabled(false, false);
    auto session = package.Session(&error);
    EditorView* editor = EditorView::instance;
    if (!session || !editor) {
        state.SkipWithError(session ? "no editor" : error.c_str());
        return;
    }
    editor->OpenEditor(0);
    editor->draft.Open(EveryObstacleFullGrid(), 0, false);
    editor->Rebuild();
    session->scene().FlushDestroyed();
    const LevelDraft::Pick wall{LevelDraft::PickKind::Obstacle, 0};
    float x = editor->draft.PositionOf(wall).x;
    for (auto _ : state) {
        x = x > 20 ? x - 0.5f : x + 0.5f;
        editor->draft.Move(wall, engine::Vec2{x, editor->draft.PositionOf(wall).y});
        editor->Rebuild();
        session->scene().FlushDestroyed();
        state.PauseTiming();
        session->scene().physics().FlushPairs();  // the game steps every frame
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(session->gm().inPlay.levelObjects.size());
    session.reset();
    engine::Log::SetEnabled(true, true);
}
BENCHMARK(BM_EditorRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
