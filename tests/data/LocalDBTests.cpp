/*
 * Exercises LocalDB on a database built from the fixture content: versions and config values,
 * failing statements, and texts that must survive storage. DbTest gives each test new folders, an
 * opened database and a counting score keeper, so a test may drop tables or change rows without
 * affecting the next. Errors the game should survive are observed through captured log lines and
 * the write-failure handler. The round-trip cases pair a write with a read of the same value.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "tests/data/DataTestSupport.h"

namespace {

using namespace datatest;

class LocalDBTest : public DbTest {};

TEST_F(LocalDBTest, VersionRowsDefaultAndUpdate) {
    EXPECT_EQ(db->GetVersion("solutions"), "2026-01-01 00:00:00");
    // A name without a row gives a fixed early date, which sorts before the fixture's dates even
    // when compared as text.
    EXPECT_EQ(db->GetVersion("no such set"), "2019-01-01 00:00:00");

    // Capture starts after the reads above, so they are not counted: the update and the read after
    // it must log one query line between them.
    engine::LogCapture log;
    db->UpdateVersion("solutions", "2026-03-04 05:06:07");
    EXPECT_EQ(db->GetVersion("solutions"), "2026-03-04 05:06:07");
    EXPECT_EQ(log.Count("query:"), 1);

    db->UpdateVersion("levels", "2026-01-02 00:00:00");
    EXPECT_EQ(db->GetVersion("levels"), "2026-01-02 00:00:00");
}

TEST_F(LocalDBTest, AppConfigValues) {
    EXPECT_EQ(db->GetAppConfigString("banner"), "top");
    EXPECT_EQ(db->GetAppConfigString("missing"), "");

    struct Case {
        const char* prop;
        int expected;
    };
    // Only a whole decimal integer is read; anything else gives the default (-5).
    const Case cases[] = {{"hint_cooldown", 30}, {"negative", -12}, {"ratio", -5},
                          {"banner", -5},        {"padded", -5},    {"missing", -5}};
    // The default differs from the stored numbers 30 and -12, so a fallback cannot pass for a
    // value that was read.
    for (const Case& c : cases) EXPECT_EQ(db->GetAppConfigInt(c.prop, -5), c.expected) << c.prop;
}

// Covers two kinds of failure: an unknown table, refused when SQLite compiles the statement, and a
// duplicate primary key, refused when it runs.
TEST_F(LocalDBTest, FailingStatementLogsOneErrorLineAndTheGameCarriesOn) {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    {
        engine::LogCapture capture;  // restores the sink when it goes
        // Replaces the sink that capture installed. The lambda refers to lines, which is declared
        // outside the block so that it outlives the sink.
        engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
            lines.emplace_back(level, std::string(line));
        });
        EXPECT_FALSE(db->ExecuteNonQuery("UPDATE NoSuchTable SET x = ? WHERE y = ?", {1, 2}));
        EXPECT_FALSE(
            db->ExecuteNonQuery("INSERT INTO Stage (id, title) VALUES (?, ?)", {1, "dup"}));
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, engine::LogLevel::Error);
    // rfind with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(lines[0].second.rfind("MySQL error: ", 0), 0u) << lines[0].second;
    EXPECT_NE(lines[0].second.find("NoSuchTable"), std::string::npos);
    EXPECT_EQ(lines[1].second.rfind("MySQL error: ", 0), 0u) << lines[1].second;

    // The connection is still good after the failures.
    EXPECT_TRUE(db->ExecuteNonQuery("UPDATE Stage SET title = ? WHERE id = ?", {"Renamed", 1}));
    EXPECT_EQ(db->GetStageForID(1)->title, "Renamed");
}

// The keeper counts calls to LevelSolved, so the final score of 0 means the failed solve did not
// reach it.
TEST_F(LocalDBTest, StatsWriteOnATableTheFileLacksIsLoggedNotFatal) {
    ASSERT_TRUE(db->ExecuteNonQuery("DROP TABLE LevelStats"));
    std::vector<std::string> failures;
    db->SetWriteFailureHandler([&](const std::string& reason) { failures.push_back(reason); });
    engine::LogCapture log;
    EXPECT_FALSE(db->GetLevelStats(1000));
    // The result is true even though the solve cannot be stored, so it does not show that the
    // solve was recorded.
    EXPECT_TRUE(db->DidSolveLevel(1000));
    db->UnlockLevel(1000);
    EXPECT_GE(log.Count("MySQL error: "), 2);
    EXPECT_GE(failures.size(), 2u) << "every failed write is reported";
    // The score and the solve are kept as one unit: a solve that was not recorded raises no
    // score, else the score would run ahead of the solved levels.
    EXPECT_EQ(keeper.score, 0);
}

TEST_F(LocalDBTest, OpenFileReportsAPathThatCannotBeOpened) {
    std::string error;
    const std::string path = dir.File("no/such/folder/x.db");
    // SQLite can create a missing file but not a missing folder, so opening must fail.
    EXPECT_EQ(LocalDB::OpenFile(path, "0", &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

// Texts with quotes, SQL, newlines and non-Latin scripts must come back unchanged through
// every write of the data layer; a spliced value would break the statement or run the SQL.
const std::string kAwkward[] = {
    "it's",
    "say \"hi\"; '' ''",
    "x'); DROP TABLE Level; --",
    "line 1\nline 2\r\n\ttab",
    "声音 开 · サウンド · 레벨 · Уровень · Größe · 🎈",
    R"({"ballItems":[],"note":"O'Brien's level"})",
    "%s %d ? ?1 :name @p $v \\",
};

struct WriteCase {
    const char* name;
    std::function<void(LocalDB&, const std::string&)> write;
    // Gets the text too, because the LocalizationKey case needs it to find its row.
    std::function<std::string(LocalDB&, const std::string&)> read;
};

const WriteCase kWrites[] = {
    {"StageTitle",
     [](LocalDB& db, const std::string& t) {
         db.UpdateStage(Stage{1, t, t, 2, 0, t, 0});
     },
     [](LocalDB& db, const std::string&) { return db.GetStageForID(1)->title; }},
    {"NewStageData",
     [](LocalDB& db, const std::string& t) {
         // The fixture has no stage 77, so the first text inserts the row and later ones update
         // it.
         db.UpdateStage(Stage{77, "x", "y", 2, 0, t, 0});
     },
     [](LocalDB& db, const std::string&) { return db.GetStageForID(77)->stagedata; }},
    {"LevelRow",
     [](LocalDB& db, const std::string& t) { db.UpdateLevel(1000, 1, 0, 0, t, 2, t, 0); },
     [](LocalDB& db, const std::string&) { return db.GetLevelForID(1000)->leveldata; }},
    {"NewLevelChange",
     [](LocalDB& db, const std::string& t) { db.UpdateLevel(8000, 1, 9, 0, t, 1, "{}", 0); },
     [](LocalDB& db, const std::string&) { return db.GetLevelForID(8000)->last_change; }},
    {"LevelData", [](LocalDB& db, const std::string& t) { db.UpdateLevelData(1001, t, 0); },
     [](LocalDB& db, const std::string&) { return db.GetLevelForID(1001)->leveldata; }},
    {"SolutionNew", [](LocalDB& db, const std::string& t) { db.UpdateSolution(1002, t, t, 0); },
     [](LocalDB& db, const std::string&) { return db.GetLevelSolution(1002)->solution; }},
    {"SolutionUpdate",
     [](LocalDB& db, const std::string& t) { db.UpdateSolution(1000, "{}", t, 0); },
     [](LocalDB& db, const std::string&) { return db.GetLevelSolution(1000)->last_change; }},
    {"LocalizationValue",
     [](LocalDB& db, const std::string& t) { db.UpdateLocalization("PLAY", "de", t); },
     [](LocalDB& db, const std::string&) { return db.GetLocalizationForKey("PLAY", "de")->val; }},
    {"LocalizationKey",
     [](LocalDB& db, const std::string& t) { db.UpdateLocalization(t, "en", "v"); },
     [](LocalDB& db, const std::string& t) {
         // The substitute matches none of the texts, so a lost row shows as a plain mismatch.
         const auto row = db.GetLocalizationForKey(t, "en");
         return row ? row->key : std::string("(no row)");
     }},
    {"Version", [](LocalDB& db, const std::string& t) { db.UpdateVersion("solutions", t); },
     [](LocalDB& db, const std::string&) { return db.GetVersion("solutions"); }},
    {"AppConfig",
     [](LocalDB& db, const std::string& t) {
         // prop is the table's key, so each further text replaces the motd row instead of adding
         // one.
         db.ExecuteNonQuery("INSERT OR REPLACE INTO app_config (prop, val) VALUES (?, ?)",
                            {"motd", t});
     },
     [](LocalDB& db, const std::string&) { return db.GetAppConfigString("motd"); }},
};

// DbTest already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextRoundTripTest : public DbTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(TextRoundTripTest, AwkwardTextIsStoredUnchanged) {
    for (const std::string& text : kAwkward) {
        GetParam().write(*db, text);
        EXPECT_EQ(GetParam().read(*db, text), text);
    }
    // Nothing the texts said was run: every table is still there.
    EXPECT_TRUE(db->GetLevelForID(1002));
    // The comparison adds 1 when true: NewStageData expects 4 + 1 = 5 stages, because its texts
    // all go to the same id.
    EXPECT_EQ(db->GetStages().size(), 4u + (std::string(GetParam().name) == "NewStageData"));
}

INSTANTIATE_TEST_SUITE_P(Writes, TextRoundTripTest, testing::ValuesIn(kWrites),
                         [](const testing::TestParamInfo<WriteCase>& info) {
                             return info.param.name;
                         });

}  // namespace
