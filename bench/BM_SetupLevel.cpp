// Building a whole level: 200 sand pieces, their rounded corners, three balls with baskets and
// one obstacle of every kind with its clearing cut.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/ContentBuilder.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "game/records/RecordJson.h"
#include "ui/GameSession.h"

namespace {

LevelData FullLevel() {
    std::ifstream in(std::string(ZANDOR_FIXTURES_DIR) + "/levels/every_obstacle.json");
    std::stringstream text;
    text << in.rdbuf();
    LevelData level;
    RecordJson::FromJson(text.str(), &level);
    level.soilItems.assign(GameGlobals::soilColumns * GameGlobals::soilRows, true);
    return level;
}

void BM_SetupLevelFull(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "zandor-bench-XXXXXX").string();
    const std::string dir = mkdtemp(pattern.data());
    std::string error;
    fs::create_directories(dir + "/package");
    ContentBuilder::BuildDatabase(std::string(ZANDOR_SOURCE_DIR) + "/content",
                                  dir + "/package/" + GameGlobals::local_db, &error);
    engine::Log::SetEnabled(false, false);
    SessionOptions o;
    o.packageDir = dir + "/package";
    o.dataDir = dir + "/data";
    o.volatilePreferences = true;
    auto session = GameSession::Create(o, &error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameManager& gm = session->gm();
    const LevelData level = FullLevel();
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
        for (engine::GameObject* obj : gm.levelObjects)
            if (obj->GetComponent<Zandor::Poly>() && obj->activeSelf()) ++pieces;
        gm.CleanupLevel();
        session->scene().FlushDestroyed();
        session->scene().physics().FlushPairs();  // the game steps every frame
        state.ResumeTiming();
    }
    state.counters["live_pieces"] = pieces;
    session.reset();
    engine::Log::SetEnabled(true, true);
    fs::remove_all(dir);
}
BENCHMARK(BM_SetupLevelFull)->Unit(benchmark::kMillisecond);

}  // namespace
