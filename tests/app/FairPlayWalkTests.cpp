// The program walked by its buttons as a player would, checked on what it shows and stores:
// a stage the score opened plays from its first cell, a ball waiting in its start hole is no
// lost level while one stopped mid-channel gets the nudge, undo is back after a hint, skip
// renames the level, and every place names a level the same way.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "data/LocalDB.h"
#include "records/GameGlobals.h"
#include "records/LevelData.h"
#include "records/RecordJson.h"
#include "tests/app/ProgramRun.h"
#include "ui/IntroCards.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// One statement on an SQLite file; the first column of the first row as an integer (-1: none).
int Sql(const std::string& file, const std::string& statement) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, statement.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return value;
}

Json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return Json::parse(s.str(), nullptr, false);
}

// The texts on screen whose object path ends with `tail`.
std::vector<std::string> Texts(const Json& state, const std::string& tail) {
    std::vector<std::string> out;
    for (const Json& l : state["labels"]) {
        const std::string path = l["path"];
        if (path.size() >= tail.size() &&
            path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(l["text"]);
    }
    return out;
}

bool Shows(const Json& state, const std::string& text) {
    for (const Json& l : state["labels"])
        if (l["text"] == text) return true;
    return false;
}

bool HasButton(const Json& state, const std::string& name) {
    for (const Json& b : state["buttons"])
        if (b["name"] == name) return true;
    return false;
}

class FairPlayWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testfolders::NewTempFolder("zandor-fair");
        data_ = dir_ + "/data";
    }
    void TearDown() override {
        if (!getenv("ZANDOR_KEEP_WALK")) fs::remove_all(dir_);
    }
    ProgramResult Zandor(const std::string& args) {
        return RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor --headless --data-dir " +
                            data_ + " " + args);
    }
    std::string Db() const { return data_ + "/" + GameGlobals::local_db; }
    std::string Prefs() const { return data_ + "/Preferences.sqlite"; }
    std::string dir_, data_;
};

TEST_F(FairPlayWalk, ByTheButtonsOnAStageTheScoreOpened) {
    // A fresh install, then the solves of a player who has just reached stage 2's threshold.
    ASSERT_EQ(Zandor("--seconds 0.1").exitCode, 0);
    std::string error;
    std::vector<Level> first, second;
    LevelData tutorial;
    int threshold = 0;
    {
        auto db = LocalDB::OpenFile(Db(), "0", &error);
        ASSERT_TRUE(db) << error;
        const std::vector<Stage> stages = db->GetStages();
        ASSERT_GE(stages.size(), 2u);
        first = db->GetStageLevels(stages[0].id);
        second = db->GetStageLevels(stages[1].id);
        threshold = stages[1].required_score_to_unlock;
        tutorial = db->GetLevelDataForID(GameGlobals::first_level_id);
    }
    ASSERT_GT(threshold, 0);
    ASSERT_LT(threshold, static_cast<int>(first.size())) << "stage 2 opens inside stage 1";
    ASSERT_GE(second.size(), 2u);
    ASSERT_EQ(first.front().id, GameGlobals::first_level_id);
    ASSERT_FALSE(tutorial.ballItems.empty());
    for (int k = 0; k < threshold; ++k)
        Sql(Db(),
            "INSERT OR REPLACE INTO LevelStats (level_id, unlocked, solved, solution_unlocked, "
            "p1, p2, p3, time_spent, restarts, solved_times, stars, uploaded) VALUES (" +
                std::to_string(first[static_cast<size_t>(k)].id) +
                ", 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0)");
    Sql(Prefs(), "INSERT OR REPLACE INTO prefs (key, value) VALUES ('keyMaxLevel', " +
                     std::to_string(threshold + 1) + ")");
    // A player this far has met every kind of obstacle: no introduction card comes between.
    for (int k = 0; k < kObstacleTypeCount; ++k)
        Sql(Prefs(), "INSERT OR REPLACE INTO prefs (key, value) VALUES ('" +
                         IntroSeenKey(static_cast<ObstacleType>(k)) + "', 1)");

    const int opened = second[0].id, after = second[1].id;
    const engine::Vec2 ball = tutorial.ballItems[0].startPos;
    auto at = [&](const char* name) { return dir_ + "/" + name + ".json"; };
    const Json script = {
        // The first level, left alone in its start hole, then dug halfway down.
        {{"at", 1.0}, {"tap", "play"}},
        {{"at", 17.0}, {"state", at("waiting")}},
        {{"at", 17.5},
         {"drag", {{ball.x, ball.y}, {ball.x, ball.y - 16}}},
         {"units", "field"},
         {"seconds", 0.6}},
        {{"at", 40.0}, {"state", at("stuck")}},
        {{"at", 40.5}, {"tap", Json::array({60, 1200})}},
        {{"at", 41.0}, {"state", at("touched")}},
        // A hint, and away to stage 2 by the carousel.
        {{"at", 41.5}, {"tap", "hint"}},
        {{"at", 42.5}, {"state", at("hint")}},
        {{"at", 43.0}, {"tap", "back"}},
        {{"at", 44.0}, {"tap", "stages"}},
        {{"at", 45.0}, {"tap", "right"}},
        {{"at", 46.5}, {"state", at("carousel")}},
        {{"at", 47.0}, {"tap", "level " + std::to_string(opened)}},
        {{"at", 48.0}, {"state", at("opened")}},
        // Two restarts bring the skip button; skip goes on to 2-2.
        {{"at", 48.5}, {"tap", "restart"}},
        {{"at", 49.5}, {"tap", "restart"}},
        {{"at", 51.0}, {"tap", "skip"}},
        {{"at", 52.0}, {"state", at("skipped")}},
    };
    const std::string scriptFile = dir_ + "/walk.json";
    std::ofstream(scriptFile) << script.dump();
    const ProgramResult r = Zandor("--size 1080x1920 --input " + scriptFile);
    ASSERT_EQ(r.exitCode, 0) << r.out;

    const Json waiting = ReadJson(at("waiting"));
    EXPECT_EQ(waiting["screen"], "gameView");
    EXPECT_EQ(waiting["level_id"], GameGlobals::first_level_id);
    EXPECT_FALSE(Shows(waiting, "TRY AGAIN?")) << "a ball not yet dug for is not lost";
    EXPECT_FALSE(Shows(waiting, "Stuck? Undo or restart"));

    const Json stuck = ReadJson(at("stuck"));
    EXPECT_TRUE(Shows(stuck, "Stuck? Undo or restart")) << "stopped mid-channel: the nudge";
    EXPECT_FALSE(Shows(stuck, "TRY AGAIN?"));
    EXPECT_FALSE(Shows(ReadJson(at("touched")), "Stuck? Undo or restart")) << "gone at a touch";
    EXPECT_FALSE(HasButton(ReadJson(at("hint")), "undo")) << "no undo while the hint replays";

    // The stage the score opened shows its first cell open; the counter counts stars.
    const Json carousel = ReadJson(at("carousel"));
    EXPECT_EQ(carousel["screen"], "stageView");
    EXPECT_EQ(carousel["score"], threshold);
    const std::string cell = "level " + std::to_string(opened) + "/Face/Label";
    EXPECT_EQ(Texts(carousel, cell), std::vector<std::string>{"2-1"});
    EXPECT_EQ(Texts(carousel, "Top Bar/Stars/Label"), std::vector<std::string>{"0"});

    const Json play = ReadJson(at("opened"));
    EXPECT_EQ(play["screen"], "gameView") << "the tap started the level";
    EXPECT_EQ(play["level_id"], opened);
    EXPECT_EQ(play["level_name"], "Level 2-1");
    EXPECT_EQ(Texts(play, "Game View Content/Top Bar/Label"),
              std::vector<std::string>{"Level 2-1"});
    EXPECT_EQ(Texts(play, "Level Plate/Label"), std::vector<std::string>{"Level 2-1"});
    EXPECT_TRUE(HasButton(play, "undo")) << "undo is back after the hint";
    EXPECT_EQ(Texts(play, "undo/Undo Count/Label"), std::vector<std::string>{"3"});

    const Json skipped = ReadJson(at("skipped"));
    EXPECT_EQ(skipped["screen"], "gameView");
    EXPECT_EQ(skipped["level_id"], after);
    EXPECT_EQ(skipped["level_name"], "Level 2-2");
    EXPECT_EQ(Texts(skipped, "Game View Content/Top Bar/Label"),
              std::vector<std::string>{"Level 2-2"});

    // What the database keeps of the walk.
    auto unlocked = [&](int id) {
        return Sql(Db(), "SELECT unlocked FROM LevelStats WHERE level_id = " + std::to_string(id));
    };
    EXPECT_EQ(unlocked(opened), 1) << "the score opened stage 2 in the database";
    EXPECT_EQ(unlocked(after), 1) << "skip unlocks the level it goes to";
    EXPECT_EQ(
        Sql(Db(), "SELECT restarts FROM LevelStats WHERE level_id = " + std::to_string(opened)), 2);
}

TEST_F(FairPlayWalk, AStateThatCannotBeWrittenFailsTheRun) {
    const std::string scriptFile = dir_ + "/walk.json";
    std::ofstream(scriptFile) << R"([{"at": 0.5, "state": ")" << dir_ << R"(/no/such/dir.json"}])";
    const ProgramResult r = Zandor("--input " + scriptFile);
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_FALSE(fs::exists(dir_ + "/no"));
}

}  // namespace
