#pragma once
// A game session whose catalogue is a given list of stages (level counts and score
// thresholds), every level a copy of the first shipped level, with the stage screen built on
// the interface canvas. Level ids: 90000 + 100 × stage + position (stage 2's third level is
// 90203), clear of every shipped level, whose own recorded hint would not solve the copy.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/widgets/RectTransform.h"
#include "game/GameManager.h"
#include "tests/session/play/GameTestSupport.h"
#include "ui/StageView.h"
#include "ui/stage/LevelCellScript.h"
#include "ui/stage/StagePicker2.h"
#include "ui/stage/StageScreen.h"
#include "ui/stage/StageScript.h"

namespace stagetest {

struct StageSpec {
    int levels;
    int requiredScore = 0;
    int state = 2;
};

inline int LevelId(int stage, int position) {
    return 90000 + 100 * stage + position;
}

class StageFixture : public ::testing::Test {
  protected:
    void Start(const std::vector<StageSpec>& stages, int width = 1080, int height = 1920) {
        namespace fs = std::filesystem;
        const std::string package = tmp_.path() + "/package";
        fs::create_directories(package);
        std::string error;
        const std::string db = package + "/" + GameGlobals::local_db;
        ASSERT_TRUE(ContentBuilder::BuildPackage(std::string(ZANDOR_SOURCE_DIR) + "/content",
                                                 package, &error))
            << error;
        {
            auto local = LocalDB::OpenFile(db, "0", &error);
            ASSERT_TRUE(local) << error;
            const std::string leveldata = local->GetLevelForID(1000)->leveldata;
            // One transaction: one write to disk for the whole catalogue.
            local->ExecuteNonQuery("BEGIN");
            // The shipped levels leave the stages altogether: a hidden level can still be a stage's
            // first.
            local->ExecuteNonQuery("UPDATE Level SET state = 1, stage_id = 0 WHERE stage_id > 0");
            local->ExecuteNonQuery("UPDATE Stage SET state = 1");
            for (size_t s = 0; s < stages.size(); ++s) {
                const int id = static_cast<int>(s) + 1;
                local->UpdateStage(Stage{id, "Stage " + std::to_string(id), "2026-12-22 00:00:00",
                                         stages[s].state, static_cast<int>(s) % 5, "",
                                         stages[s].requiredScore});
                for (int p = 1; p <= stages[s].levels; ++p)
                    local->UpdateLevel(LevelId(id, p), id, static_cast<float>(p), 0,
                                       "2026-12-22 00:00:00", 2, leveldata, 1);
            }
            local->ExecuteNonQuery("COMMIT");
        }
        SessionOptions o;
        o.packageDir = package;
        o.dataDir = tmp_.path() + "/data";
        o.width = width;
        o.height = height;
        o.volatilePreferences = true;
        session = GameSession::Create(o, &error);
        ASSERT_TRUE(session) << error;
        ASSERT_TRUE(StageView::instance && StageView::instance->screen);
        screen = StageView::instance->screen;
        picker = screen->stagePicker;
        // The screen is open, as the stage button leaves it: its cells' sequences run.
        UIManager::StateDidChange_(GameState::stageView);
    }
    void TearDown() override {
        session.reset();
        engine::Audio::SetBackend(nullptr);
    }

    GameManager& gm() { return session->gm(); }
    void SetReached(int maxLevel) { gm().Set_MaxLevelCurrent(maxLevel); }
    void SetPlayersLevel(int level_id) { gm().playerData->EnterNewLevel(level_id); }
    StageScript& Card(int k) { return *picker->stageSections.at(static_cast<size_t>(k)); }
    LevelCellScript& Cell(int card, int i) { return *Card(card).cells.at(static_cast<size_t>(i)); }
    static float ScaleOf(const engine::Behaviour& b) { return b.transform()->localScale().x; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Frame();
    }

  public:
    testfolders::TempFolder tmp_{"zandor-game"};
    std::unique_ptr<GameSession> session;
    StageScreen* screen = nullptr;
    StagePicker2* picker = nullptr;
};

}  // namespace stagetest
