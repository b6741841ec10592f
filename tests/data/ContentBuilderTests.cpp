/*
 * Builds databases from content folders and checks what lands in them. The first tests build the
 * fixture content and compare schema, file bytes and rows with fixed expectations. The
 * parameterised cases damage a private copy of that content and expect a refusal that names the
 * damage and leaves the old output file alone. The last group builds the shipped content anew for
 * each test and checks rules that span texts, levels and stages.
 */
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "data/ContentBuilder.h"
#include "data/LocalDB.h"
#include "data/LocalizationManager.h"
#include "records/RecordJson.h"
#include "tests/data/DataTestSupport.h"

namespace {

using namespace datatest;

// The tables and columns (name and declared type) the game expects, in column order.
const std::map<std::string, std::vector<std::pair<std::string, std::string>>> kExpectedTables = {
    {"Level",
     {{"id", "INTEGER"},
      {"stage_id", "INTEGER"},
      {"sort_order", "REAL"},
      {"creator", "INTEGER"},
      {"last_change", "TEXT"},
      {"state", "INTEGER"},
      {"leveldata", "TEXT"},
      {"uploaded", "INTEGER"}}},
    {"Stage",
     {{"id", "INTEGER"},
      {"title", "TEXT"},
      {"last_change", "TEXT"},
      {"state", "INTEGER"},
      {"theme_index", "INTEGER"},
      {"stagedata", "TEXT"},
      {"required_score_to_unlock", "INTEGER"}}},
    {"LevelStats",
     {{"level_id", "INTEGER"},
      {"unlocked", "INTEGER"},
      {"solved", "INTEGER"},
      {"solution_unlocked", "INTEGER"},
      {"p1", "INTEGER"},
      {"p2", "INTEGER"},
      {"p3", "INTEGER"},
      {"time_spent", "INTEGER"},
      {"restarts", "INTEGER"},
      {"solved_times", "INTEGER"},
      {"stars", "INTEGER"},
      {"uploaded", "INTEGER"}}},
    {"LevelSolution",
     {{"level_id", "INTEGER"},
      {"solution", "TEXT"},
      {"last_change", "TEXT"},
      {"uploaded", "INTEGER"}}},
    {"Version", {{"name", "TEXT"}, {"last_change", "TEXT"}}},
    {"LocalizationLanguage", {{"key", "TEXT"}, {"language", "TEXT"}, {"val", "TEXT"}}},
    {"app_config", {{"prop", "TEXT"}, {"val", "TEXT"}}},
};

// Primary key columns in the order of their position within the key. Each table in kExpectedTables
// needs an entry, because the schema test uses at(), which throws on a missing name.
const std::map<std::string, std::vector<std::string>> kExpectedKeys = {
    {"Level", {"id"}},
    {"Stage", {"id"}},
    {"LevelStats", {"level_id"}},
    {"LevelSolution", {"level_id"}},
    {"Version", {"name"}},
    {"LocalizationLanguage", {"key", "language"}},
    {"app_config", {"prop"}},
};

TEST(ContentBuilderTest, SchemaIsExactlyTheGamesTables) {
    TempDir dir;
    SQLite::Database db(BuildShipped(dir.path()), SQLite::OPEN_READONLY);
    std::set<std::string> tables;
    // sqlite_master also lists SQLite's own tables, such as sqlite_sequence, which appears once a
    // table uses AUTOINCREMENT. It would fail the comparison below.
    SQLite::Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (list.executeStep()) tables.insert(list.getColumn(0).getString());
    std::set<std::string> expectedNames;
    for (const auto& [name, columns] : kExpectedTables) expectedNames.insert(name);
    EXPECT_EQ(tables, expectedNames);

    for (const auto& [table, columns] : kExpectedTables) {
        SQLite::Statement info(db, "SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid");
        info.bind(1, table);
        std::vector<std::pair<std::string, std::string>> actual;
        std::vector<std::string> keys(kExpectedKeys.at(table).size());
        while (info.executeStep()) {
            actual.emplace_back(info.getColumn(0).getString(), info.getColumn(1).getString());
            // SQLite gives 0 for a column outside the key, otherwise its position counted from 1.
            // In LocalizationLanguage, key has 1 and language has 2, so they land in keys[0] and
            // keys[1]. A slot that is not filled stays empty and fails the comparison.
            const int pk = info.getColumn(2).getInt();
            if (pk > 0 && static_cast<size_t>(pk) <= keys.size())
                keys[pk - 1] = actual.back().first;
        }
        EXPECT_EQ(actual, columns) << table;
        EXPECT_EQ(keys, kExpectedKeys.at(table)) << table;
    }
    // Beside the tables only the one index of a stage's levels in their order: no trigger or
    // view that a player's copy would carry.
    SQLite::Statement extras(
        db,
        "SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('index', 'trigger', "
        "'view') AND sql IS NOT NULL");
    // Indexes that SQLite makes by itself for a primary key or a UNIQUE rule have a null sql
    // column, so the query skips them and leaves those created by a statement.
    std::vector<std::string> found;
    while (extras.executeStep())
        found.push_back(extras.getColumn(0).getString() + " " + extras.getColumn(1).getString() +
                        " on " + extras.getColumn(2).getString());
    EXPECT_EQ(found, (std::vector<std::string>{"index LevelByStage on Level"}));
}

// The comparison is byte for byte, so a build time, a random value or an unstable row order that
// reached the file would fail here.
TEST(ContentBuilderTest, SameContentGivesTheSameFile) {
    TempDir dir;
    const std::string a = BuildShipped(dir.File("a"));
    const std::string b = BuildShipped(dir.File("b"));
    EXPECT_EQ(ReadFile(a), ReadFile(b));
    // Leftover pages or a raised change counter in the SQLite header would alter the bytes, so the
    // rebuild must not carry over traces of the old file.
    BuildShipped(dir.File("a"));  // over an existing file
    EXPECT_EQ(ReadFile(a), ReadFile(b));
}

TEST(ContentBuilderTest, RowsHoldTheCanonicalRecords) {
    TempDir dir;
    auto db = LocalDB::OpenFile(BuildShipped(dir.path()), "0");
    ASSERT_TRUE(db);
    const Level level = *db->GetLevelForID(1001);
    EXPECT_EQ(level.uploaded, 1);
    EXPECT_EQ(level.last_change, "2026-01-01 00:00:00");
    LevelData data;
    ASSERT_TRUE(RecordJson::FromJson(level.leveldata, &data));
    // Parsing and writing again gives the same text only if the stored text was already in the
    // form ToJson writes, whatever the layout of the source file.
    EXPECT_EQ(level.leveldata, RecordJson::ToJson(data)) << "stored compact, every key";
    EXPECT_EQ(data.soilItems, LevelData::DefaultSoilItems()) << "left out in the file";
    EXPECT_EQ(db->GetStageForID(5)->title, "Negatives");
    EXPECT_EQ(db->GetLevelSolution(1000)->uploaded, 1);
    EXPECT_EQ(db->GetLocalizationForKey("Level", "ru")->val, "Уровень");
    EXPECT_EQ(db->GetAppConfigString("hint_cooldown"), "30");
}

struct BrokenContent {
    // Becomes the end of the test's name, so it must be unique among the cases and keep to letters
    // and digits for GoogleTest.
    const char* name;
    // Gets the path of the test's own copy of the content, so it may change or delete files there.
    std::function<void(const std::string& content)> spoil;
    const char* errorMentions;
};

class ContentBuilderBrokenTest : public testing::TestWithParam<BrokenContent> {};

// Swaps the first occurrence of a text. The search is literal, so `from` must match the JSON down
// to its spaces; if it is absent the test is marked failed, so a changed fixture cannot quietly
// leave a case undamaged. ASSERT_NE needs the void return type and leaves this helper alone, not
// the calling test.
void Replace(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = ReadFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    text.replace(at, from.size(), to);
    WriteFile(path, text);
}

TEST_P(ContentBuilderBrokenTest, IsRejectedAndTheOldFileStays) {
    TempDir dir;
    const std::string content = dir.File("content");
    fs::copy(kFixtureContent, content, fs::copy_options::recursive);
    GetParam().spoil(content);
    const std::string out = dir.File("out/LocalDB006.db");
    WriteFile(out, "previous build");

    std::string error;
    EXPECT_FALSE(ContentBuilder::BuildDatabase(content, out, &error));
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
    EXPECT_EQ(ReadFile(out), "previous build");
    // The one entry is the old file; a second would be a temporary or journal file that the failed
    // build left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("out")), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentBuilderBrokenTest,
    testing::Values(
        BrokenContent{"BrokenJson",
                      [](const std::string& c) { WriteFile(c + "/levels/1002.json", "{\"id\": "); },
                      "1002.json"},
        BrokenContent{"FileNamedWrongly",
                      [](const std::string& c) {
                          // The id inside the file stays 1002, so the message asks for the name
                          // that fits the record.
                          fs::rename(c + "/levels/1002.json", c + "/levels/1003.json");
                      },
                      "1003.json: file name must be 1002.json"},
        BrokenContent{
            "UnknownKey",
            [](const std::string& c) { Replace(c + "/levels/1002.json", "\"state\"", "\"stat\""); },
            "unknown key \"stat\""},
        BrokenContent{"BadLevelData",
                      [](const std::string& c) {
                          Replace(c + "/levels/1002.json", "\"ballColor\": 0", "\"ballColor\": 9");
                      },
                      "ballItems[0].ballColor"},
        BrokenContent{"BallOutsideTheField",
                      [](const std::string& c) {
                          // The basket limits tested further down (36.5 plus a radius of 3.5) put
                          // the right edge of the field at 40. Moving x from 20 to 41 crosses it,
                          // while y stays as it was.
                          Replace(c + "/levels/1002.json", "\"x\": 20, \"y\": 58",
                                  "\"x\": 41, \"y\": 58");
                      },
                      "outside the field"},
        BrokenContent{"MissingFallbackLevel",
                      [](const std::string& c) { fs::remove(c + "/levels/1000.json"); },
                      "level 1000 is required"},
        BrokenContent{"LiveStageWithoutLevels",
                      [](const std::string& c) {
                          fs::remove(c + "/levels/2000.json");
                          fs::remove(c + "/levels/2001.json");
                      },
                      "live stage 2 has no live level"},
        BrokenContent{"LevelOfAMissingStage",
                      [](const std::string& c) {
                          Replace(c + "/levels/1002.json", "\"stage_id\": 1", "\"stage_id\": 8");
                      },
                      "stage 8 does not exist"},
        BrokenContent{"SolutionOfAMissingLevel",
                      [](const std::string& c) {
                          // File name and inner id change together, so the two still agree and the
                          // missing level is what gets reported.
                          fs::rename(c + "/solutions/1001.json", c + "/solutions/6001.json");
                          Replace(c + "/solutions/6001.json", "1001", "6001");
                      },
                      "6001.json: level does not exist"},
        BrokenContent{"TextMissingALanguage",
                      [](const std::string& c) {
                          Replace(c + "/texts.json", "\"ko\": \"플레이\"", "\"kr\": \"플레이\"");
                      },
                      "key \"PLAY\": missing language ko"},
        BrokenContent{
            "StageTitleWithoutTexts",
            [](const std::string& c) { Replace(c + "/stages.json", "\"Gamma\"", "\"Delta\""); },
            "stage title \"Delta\""},
        BrokenContent{
            "NoCatalogueVersion",
            [](const std::string& c) { WriteFile(c + "/versions.json", "{\"solutions\": \"x\"}"); },
            "missing \"catalogue\""}),
    [](const testing::TestParamInfo<BrokenContent>& info) { return info.param.name; });

// --- The shipped content ---

class ShippedContentTest : public testing::Test {
  protected:
    // Runs before each test, so stages opened by the catalogue walk do not affect another test. A
    // failed ASSERT here makes GoogleTest skip the test body, which lets the tests use db without
    // checking it.
    void SetUp() override {
        db = LocalDB::OpenFile(BuildShipped(dir.path(), kShippedContent), "0");
        ASSERT_TRUE(db);
    }
    // Declared before db and so destroyed after it: the database goes before its folder is
    // deleted.
    TempDir dir;
    std::unique_ptr<LocalDB> db;
};

// The undo button beside back, and the undo of the prompt beside cancel in the message box:
// in no language may undo read as either.
TEST_F(ShippedContentTest, UndoReadsNeitherAsBackNorAsCancel) {
    for (const char* language : ContentBuilder::kLanguages) {
        const std::string undo = db->GetLocalizationForKey("UNDO", language)->val;
        EXPECT_NE(undo, db->GetLocalizationForKey("BACK", language)->val) << language;
        EXPECT_NE(undo, db->GetLocalizationForKey("CANCEL", language)->val) << language;
    }
}

TEST_F(ShippedContentTest, EveryTextTheGameLooksUpExistsInEveryLanguage) {
    const char* keys[] = {"Level",
                          "SOUND ON",
                          "SOUND OFF",
                          "MUSIC ON",
                          "MUSIC OFF",
                          "VIBRATE ON",
                          "VIBRATE OFF",
                          "Test Stage",
                          "PLAY",
                          "CONTINUE",
                          "HOME",
                          "RESTART",
                          "HINT",
                          "SKIP",
                          "SETTINGS",
                          "STAGE",
                          "LOCKED",
                          "LEVEL COMPLETE",
                          "WELL DONE!",
                          "NEW STAGE UNLOCKED",
                          "NO HINTS LEFT",
                          "WATCH A VIDEO FOR A HINT",
                          "SHOP",
                          "BACK",
                          "RATE US",
                          "NOT NOW",
                          "Stage",
                          "Loading...",
                          "UNDO",
                          "Stuck? Undo or restart",
                          "Solve {0} first",
                          "Score {0} to open this stage",
                          "{0} is open!",
                          "Next stage: {0}",
                          "GO THERE"};
    for (const char* key : keys) {
        for (const char* language : ContentBuilder::kLanguages) {
            const auto row = db->GetLocalizationForKey(key, language);
            ASSERT_TRUE(row) << key << " " << language;
            EXPECT_FALSE(row->val.empty());
        }
        // The key doubles as the English text, so rewording the English means renaming the key,
        // and placeholders such as {0} must match too.
        EXPECT_EQ(db->GetLocalizationForKey(key, "en")->val, key);
    }
    // Fixed samples catch values filed under the wrong language, which the check for non-empty
    // text cannot notice.
    EXPECT_EQ(db->GetLocalizationForKey("SOUND ON", "de")->val, "TON AN");
    EXPECT_EQ(db->GetLocalizationForKey("SOUND ON", "zh")->val, "声音 开");
    for (const Stage& stage : db->GetStages()) {
        EXPECT_TRUE(db->GetLocalizationForKey(stage.title, "ja")) << stage.title;
    }
}

TEST_F(ShippedContentTest, FallbackAndMainMenuLevelsAreReadyToBuild) {
    for (int id : {1000, 1150, 1177}) {
        const auto row = db->GetLevelForID(id);
        ASSERT_TRUE(row) << id;
        EXPECT_EQ(row->state, 2);
        LevelData level;
        std::string error;
        ASSERT_TRUE(RecordJson::FromJson(row->leveldata, &level, &error)) << id << error;
        EXPECT_EQ(level.level_id, id);
        EXPECT_FALSE(level.ballItems.empty());
    }
    EXPECT_EQ(db->GetStageIDforLevel(1000), 1);
    EXPECT_EQ(db->GetStageIDforLevel(1150), 0);
    EXPECT_EQ(db->GetStageIDforLevel(1177), 0);
    EXPECT_EQ(db->GetStages().front().required_score_to_unlock, 0);
    EXPECT_EQ(db->GetVersion("catalogue"), db->GetVersion("solutions"));
}

// Once every stage is open, "next level" walks every live level of every live stage in
// running order, starting at level 1000.
TEST_F(ShippedContentTest, NextLevelWalksTheWholeCatalogueFromTheFirstLevel) {
    // 1 << 20 is 1048576, far beyond the thresholds of the stages, which are three quarters of a
    // level count.
    db->CheckUnlockStages(1 << 20);
    std::vector<int> walked;
    // An id of 0 ends the walk. The cap of 1000 steps stops a chain that loops back on itself,
    // which then shows as a mismatch below; a catalogue of more than 1000 levels would need a
    // higher cap.
    for (int id = 1000; id != 0 && walked.size() < 1000;
         id = db->FindNextLevelIDInStage(id, true)) {
        walked.push_back(id);
    }
    // Built from the stage and level lists without the next-level lookup, so a skipped, repeated
    // or misplaced level shows up in the comparison.
    std::vector<int> expected;
    for (const Stage& stage : db->GetStages()) {
        for (const Level& level : db->GetStageLevels(stage.id)) expected.push_back(level.id);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(static_cast<int>(walked.size()), db->GetNumberOfStageLevels());
}

TEST_F(ShippedContentTest, BallsAndBasketsHaveRoomInTheField) {
    for (const Stage& stage : db->GetStages()) {
        for (const Level& row : db->GetStageLevels(stage.id)) {
            LevelData level;
            ASSERT_TRUE(RecordJson::FromJson(row.leveldata, &level)) << row.id;
            for (const BallItem& ball : level.ballItems) {
                // The basket's clearing (radius 3.5 around basketPos + (0, 0.85)) stays inside.
                EXPECT_GE(ball.basketPos.x, 3.5f) << row.id;
                EXPECT_LE(ball.basketPos.x, 36.5f) << row.id;
                // The clearing's centre lies 0.85 above basketPos, so basketPos.y may go down to
                // about 2.65.
                EXPECT_GE(ball.basketPos.y + 0.85f, 3.5f) << row.id;
                // With a basket at y = 10, a ball starting at 30 fails and one at 30.5 passes.
                EXPECT_GT(ball.startPos.y, ball.basketPos.y + 20.0f) << row.id;
            }
        }
    }
}

// A stage opens once three quarters of the levels before it are solved (rounded down), and each
// stage is drawn in its own theme, the stage's place in the game.
TEST_F(ShippedContentTest, EachStageOpensAtThreeQuartersOfTheLevelsBeforeItInItsOwnTheme) {
    int before = 0;
    const std::vector<Stage> stages = db->GetStages();
    ASSERT_FALSE(stages.empty());
    EXPECT_LE(db->GetStageLevels(stages.front().id).size(), 10u) << "the first stage teaches";
    for (const Stage& stage : stages) {
        // Integer arithmetic that multiplies first: with 10 levels before it a stage needs 30 / 4
        // = 7, while 3 / 4 taken first would give 0. Adding a level to one stage can therefore
        // shift the thresholds of later stages.
        EXPECT_EQ(stage.required_score_to_unlock, before * 3 / 4) << "stage " << stage.id;
        // Themes count from 0 and stage ids from 1, so stage 3 uses theme 2.
        EXPECT_EQ(stage.theme_index, stage.id - 1) << "stage " << stage.id;
        // Added after the checks, so a stage's own levels do not count towards opening it.
        before += static_cast<int>(db->GetStageLevels(stage.id).size());
    }
}

}  // namespace
