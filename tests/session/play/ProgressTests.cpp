// Progress the player earned survives kills between writes and damaged stores, and a write
// that fails is told to the player once.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "data/ContentBuilder.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/AutoplayBot.h"
#include "game/PlayerData.h"
#include "tests/session/play/GameTestSupport.h"

namespace {

using namespace gametest;

// Sessions over the shipped content with a lasting writable folder and preferences store, so
// that a test can stop the game, tamper with its files and start it again.
class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        package = tmp.path() + "/package";
        std::string error;
        ASSERT_TRUE(ContentBuilder::BuildPackage(std::string(ZANDOR_SOURCE_DIR) + "/content",
                                                 package, &error))
            << error;
    }
    void TearDown() override { Stop(); }
    void Start() {
        SessionOptions o;
        o.packageDir = package;
        o.dataDir = tmp.path() + "/data";
        o.headless = true;
        std::string error;
        session = GameSession::Create(o, &error);
        ASSERT_TRUE(session) << error;
    }
    void Stop() {
        session.reset();
        engine::Audio::SetBackend(nullptr);
        engine::Preferences::SetShared(nullptr);
    }
    std::string DbPath() const { return tmp.path() + "/data/" + GameGlobals::local_db; }
    std::string PrefsPath() const { return tmp.path() + "/data/" + engine::Preferences::kFileName; }
    GameManager& gm() { return session->gm(); }

    testfolders::TempFolder tmp;
    std::string package;
    std::unique_ptr<GameSession> session;
};

TEST_F(ProgressTest, ScoreBehindTheSolvedLevelsIsHealedOnStartAndOpensWhatItReaches) {
    Start();
    Stop();
    // A kill between the solve and the score write, over and over: as many stage-1 levels
    // solved as stage 2 asks for, the score still 0, stage 2 out of reach.
    int need = 0;
    {
        auto db = LocalDB::OpenFile(DbPath(), "0");
        ASSERT_TRUE(db);
        const auto stage2 = db->GetStageForID(2);
        ASSERT_TRUE(stage2);
        need = stage2->required_score_to_unlock;
        const std::vector<Level> first = db->GetStageLevels(1);
        ASSERT_GE(static_cast<int>(first.size()), need);
        for (int k = 0; k < need; ++k) {
            db->GetOrCreateLevelStats(first[k].id);
            db->ExecuteNonQuery("UPDATE LevelStats SET solved = 1 WHERE level_id = ?",
                                {first[k].id});
        }
        ASSERT_TRUE(db->IsStageLocked(2));
    }
    ASSERT_GT(need, 0);
    engine::LogCapture log;
    Start();
    EXPECT_EQ(gm().playerData->score, need);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("score"), need);
    EXPECT_EQ(log.Count("raised to " + std::to_string(need)), 1) << log.Text();
    EXPECT_FALSE(gm().localDB->IsStageLocked(2));
    Stop();

    // Healed once: the next start finds nothing to heal, and a score ahead stays as it is.
    engine::LogCapture again;
    Start();
    EXPECT_EQ(gm().playerData->score, need);
    EXPECT_EQ(again.Count("raised to"), 0);
}

TEST_F(ProgressTest, AFallbackLevelsStatisticsGoToTheLevelThatWasPlayed) {
    {
        auto shipped = LocalDB::OpenFile(package + "/" + GameGlobals::local_db, "0");
        ASSERT_TRUE(shipped);
        shipped->UpdateLevelData(1001, "{\"ballItems\": [", 1);
    }
    Start();
    for (int id : {1001, 424242}) {
        SCOPED_TRACE(id);
        session->EnterLevel(id);
        EXPECT_EQ(gm().playerData->level_id, GameGlobals::first_level_id);
        AutoplayBot& bot = session->StartAutoplay();
        ASSERT_TRUE(session->RunUntil([&] { return session->levelCompleted(); }, 60));
        session->scene().Destroy(bot.gameObject());
    }
    EXPECT_EQ(gm().localDB->GetLevelStats(1000)->solved, 1);
    EXPECT_EQ(gm().localDB->GetLevelStats(1000)->solved_times, 2);
    EXPECT_FALSE(gm().localDB->GetLevelStats(424242)) << "no row for an id with no level";
    const auto broken = gm().localDB->GetLevelStats(1001);
    EXPECT_TRUE(!broken || broken->solved == 0);
    EXPECT_EQ(gm().playerData->score, 1);
}

TEST_F(ProgressTest, CountsStoredAsTextReadAsTheirNumbers) {
    Start();
    Stop();
    {
        auto prefs = engine::Preferences::Open(PrefsPath());
        ASSERT_TRUE(prefs);
        prefs->SetString("score", "5");
        prefs->SetString("solutions", "2");
        prefs->SetString("level_id", "not a number");
    }
    Start();
    EXPECT_EQ(gm().playerData->score, 5) << "once read as 0";
    EXPECT_EQ(gm().playerData->solutions, 2);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("score"), 5) << "stored back as a number";
}

TEST_F(ProgressTest, FailedWritesTellThePlayerOnceAndAreLogged) {
    Start();
    // Writes of statistics fail from here on, as on a full disk.
    ASSERT_TRUE(gm().localDB->ExecuteNonQuery("DROP TABLE LevelStats"));
    engine::LogCapture log;
    session->EnterLevel(1000);
    session->StartAutoplay();
    ASSERT_TRUE(session->RunUntil([&] { return session->levelCompleted(); }, 60));
    session->EnterLevel(1001);
    EXPECT_TRUE(gm().progressWarningShown());
    EXPECT_EQ(session->ui().toastText, GameManager::kProgressNotSaved);
    EXPECT_EQ(log.Count("toast: progress cannot be saved"), 1) << log.Text();
    EXPECT_GE(log.Count("progress cannot be saved: "), 2) << "every failure is logged";
}

}  // namespace
