#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <functional>

#include "data/DatabaseProvisioner.h"
#include "data/FileOps.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "records/RecordJson.h"
#include "tests/data/DataTestSupport.h"

namespace {

using namespace datatest;

const char* kCatalogue = "2026-01-01 00:00:00";

// True when the opened database holds the fixture catalogue as shipped.
void ExpectShippedCatalogue(LocalDB& db) {
    EXPECT_EQ(db.GetVersion("catalogue"), kCatalogue);
    EXPECT_TRUE(db.GetLevelForID(1000));
    EXPECT_EQ(db.GetStages().size(), 4u);
}

struct BadCopyCase {
    const char* name;
    std::function<void(const std::string& path, const std::string& shipped)> make;
    const char* logged;
};

class ProvisionBadCopyTest : public testing::TestWithParam<BadCopyCase> {};

TEST_P(ProvisionBadCopyTest, UnusablePlayerCopyIsReplacedByTheShippedOne) {
    TempDir dir;
    const std::string shipped = BuildShipped(dir.Sub("package"));
    const std::string path = dir.Sub("data/") + GameGlobals::local_db;
    fs::create_directories(dir.Sub("data"));
    GetParam().make(path, shipped);

    engine::LogCapture log;
    std::string error;
    auto db =
        LocalDB::Open(dir.Sub("package"), dir.Sub("data"), GameGlobals::local_db, "0", &error);
    ASSERT_TRUE(db) << error;
    ExpectShippedCatalogue(*db);
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Text();
    EXPECT_TRUE(log.Contains("Database written"));
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::TempPathFor(path)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProvisionBadCopyTest,
    testing::Values(BadCopyCase{"Missing", [](const std::string&, const std::string&) {},
                                "Database not in Persistent path"},
                    BadCopyCase{
                        "ZeroLength",
                        [](const std::string& path, const std::string&) { WriteFile(path, ""); },
                        "is unusable"},
                    BadCopyCase{"Truncated",
                                [](const std::string& path, const std::string& shipped) {
                                    const std::string bytes = ReadFile(shipped);
                                    WriteFile(path, bytes.substr(0, bytes.size() / 2));
                                },
                                "is unusable"},
                    BadCopyCase{"NotSqlite",
                                [](const std::string& path, const std::string&) {
                                    WriteFile(path, std::string(8192, 'z'));
                                },
                                "is unusable"},
                    BadCopyCase{"DatabaseWithoutTables",
                                [](const std::string& path, const std::string&) {
                                    SQLite::Database other(
                                        path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                                    other.exec("CREATE TABLE unrelated (x INTEGER)");
                                },
                                "is unusable"}),
    [](const testing::TestParamInfo<BadCopyCase>& info) { return info.param.name; });

TEST(ProvisionStopTest, MissingShippedCopyStopsNamingItsPath) {
    TempDir dir;
    std::string error;
    engine::LogCapture log;
    EXPECT_EQ(
        LocalDB::Open(dir.Sub("package"), dir.Sub("data"), GameGlobals::local_db, "0", &error),
        nullptr);
    const std::string shipped = dir.Sub("package/") + GameGlobals::local_db;
    EXPECT_NE(error.find(shipped), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(shipped));
}

TEST(ProvisionStopTest, UnreadableShippedCopyStopsNamingItsPath) {
    TempDir dir;
    const std::string shipped = dir.Sub("package/") + GameGlobals::local_db;
    WriteFile(shipped, "this is no database, it only has the right name");
    std::string error;
    EXPECT_EQ(
        LocalDB::Open(dir.Sub("package"), dir.Sub("data"), GameGlobals::local_db, "0", &error),
        nullptr);
    EXPECT_NE(error.find(shipped), std::string::npos) << error;
}

// Permission bits do not stop root, so the folder is made impossible instead: its parent is a file.
TEST(ProvisionStopTest, UnwritableFolderStopsNamingThePath) {
    TempDir dir;
    BuildShipped(dir.Sub("package"));
    WriteFile(dir.Sub("blocker"), "a file where a folder should be");
    const std::string writable = dir.Sub("blocker/data");
    std::string error;
    EXPECT_EQ(LocalDB::Open(dir.Sub("package"), writable, GameGlobals::local_db, "0", &error),
              nullptr);
    EXPECT_NE(error.find(writable), std::string::npos) << error;
}

class ProvisionRunsTest : public DbTest {};

TEST_F(ProvisionRunsTest, SecondStartKeepsStatisticsUnlocksAndRecordedSolution) {
    const std::string recorded =
        R"({"sectionList":[{"playbackFrames":[],"dragList":[{"x":7,"y":8}]}]})";
    ASSERT_TRUE(db->DidSolveLevel(1000));
    db->UnlockLevel(1001);
    db->AddTimeSpent(1002, 7.5f);
    db->DidRestartLevel(1002);
    db->UpdateSolution(1002, recorded, db->GetVersion("solutions"), 0);
    EXPECT_EQ(keeper.score, 1);
    db.reset();

    engine::LogCapture log;
    db = OpenDb();
    ASSERT_TRUE(db);
    EXPECT_FALSE(log.Contains("Database written")) << "the player's copy must be kept";
    EXPECT_EQ(db->GetLevelStats(1000)->solved, 1);
    EXPECT_EQ(db->GetLevelStats(1001)->unlocked, 1);
    EXPECT_EQ(db->GetLevelStats(1002)->time_spent, 7);
    EXPECT_EQ(db->GetLevelStats(1002)->restarts, 1);
    EXPECT_EQ(db->GetLevelSolution(1002)->solution, recorded);

    // Solved in the first run: no second first-time solve and no second point.
    EXPECT_FALSE(db->DidSolveLevel(1000));
    EXPECT_EQ(keeper.score, 1);
    EXPECT_EQ(db->GetLevelStats(1000)->solved_times, 2);
}

// A copy of the fixture content with a newer catalogue and a renamed stage.
std::string NewerContent(const TempDir& dir) {
    const std::string content = dir.Sub("content-v2");
    fs::copy(kFixtureContent, content, fs::copy_options::recursive);
    WriteFile(content + "/versions.json",
              R"({"catalogue": "2026-06-01 00:00:00", "solutions": "2026-06-01 00:00:00"})");
    std::string stages = ReadFile(content + "/stages.json");
    stages.replace(stages.find("\"Beta\""), 6, "\"Alpha\"");
    WriteFile(content + "/stages.json", stages);
    return content;
}

TEST_F(ProvisionRunsTest, NewerCatalogueCarriesStatisticsAndDeviceSolutionsOver) {
    const std::string mine =
        R"({"sectionList":[{"playbackFrames":[],"dragList":[{"x":1,"y":2}]}]})";
    const std::string shippedSolution = db->GetLevelSolution(1000)->solution;
    db->DidSolveLevel(1001);
    db->UnlockLevel(2000);
    db->UpdateSolution(1002, mine, "2026-02-02 00:00:00", 0);
    db->UpdateSolution(1001, mine, "2026-02-03 00:00:00", 0);  // over a shipped one
    // An uploaded change is the server's business: the new catalogue's copy wins.
    db->UpdateSolution(1000, mine, "2026-02-02 00:00:00", 1);
    db.reset();

    BuildShipped(packageDir, NewerContent(dir));
    engine::LogCapture log;
    db = OpenDb();
    ASSERT_TRUE(db);
    EXPECT_TRUE(log.Contains("Database written"));
    EXPECT_EQ(db->GetVersion("catalogue"), "2026-06-01 00:00:00");
    EXPECT_EQ(db->GetStageForID(2)->title, "Alpha");
    EXPECT_EQ(db->GetLevelStats(1001)->solved, 1);
    EXPECT_EQ(db->GetLevelStats(2000)->unlocked, 1);
    ASSERT_TRUE(db->GetLevelSolution(1002));
    EXPECT_EQ(db->GetLevelSolution(1002)->solution, mine);
    EXPECT_EQ(db->GetLevelSolution(1002)->uploaded, 0);
    EXPECT_EQ(db->GetLevelSolution(1001)->solution, mine);
    EXPECT_EQ(db->GetLevelSolution(1001)->last_change, "2026-02-03 00:00:00");
    EXPECT_EQ(db->GetLevelSolution(1000)->solution, shippedSolution);
    EXPECT_FALSE(db->DidSolveLevel(1001));
    EXPECT_EQ(keeper.score, 1);
}

struct InterruptedCase {
    const char* name;
    bool reportsSuccess;  // a copy that claims success after writing half the file
};

class ProvisionInterruptedTest : public testing::TestWithParam<InterruptedCase> {};

// Writes the first half of the file, then stops.
DatabaseProvisioner::CopyFunction HalfCopy(bool reportsSuccess) {
    return [reportsSuccess](const std::string& from, const std::string& to, std::string* error) {
        const std::string bytes = ReadFile(from);
        WriteFile(to, bytes.substr(0, bytes.size() / 2));
        if (!reportsSuccess && error) *error = "simulated crash mid-copy";
        return reportsSuccess;
    };
}

TEST_P(ProvisionInterruptedTest, HalfWrittenCopyNeverBecomesTheDatabase) {
    TempDir dir;
    BuildShipped(dir.Sub("package"));
    const std::string path = dir.Sub("data/") + GameGlobals::local_db;
    std::string error;

    // First start, nothing in place yet: the failed copy leaves nothing that could be opened.
    EXPECT_EQ(LocalDB::Open(dir.Sub("package"), dir.Sub("data"), GameGlobals::local_db, "0", &error,
                            HalfCopy(GetParam().reportsSuccess)),
              nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::TempPathFor(path)));

    // An older healthy copy in place: a failed update leaves it byte for byte.
    TempDir old;
    const std::string oldContent = old.Sub("content");
    fs::copy(kFixtureContent, oldContent, fs::copy_options::recursive);
    WriteFile(oldContent + "/versions.json", R"({"catalogue": "2025-01-01 00:00:00"})");
    BuildShipped(old.Sub("package"), oldContent);
    fs::copy_file(old.Sub("package/") + GameGlobals::local_db, path);
    const std::string before = ReadFile(path);
    EXPECT_EQ(LocalDB::Open(dir.Sub("package"), dir.Sub("data"), GameGlobals::local_db, "0", &error,
                            HalfCopy(GetParam().reportsSuccess)),
              nullptr);
    EXPECT_EQ(ReadFile(path), before);

    // The next start with a working copy succeeds.
    auto db =
        LocalDB::Open(dir.Sub("package"), dir.Sub("data"), GameGlobals::local_db, "0", &error);
    ASSERT_TRUE(db) << error;
    ExpectShippedCatalogue(*db);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProvisionInterruptedTest,
                         testing::Values(InterruptedCase{"CopyFails", false},
                                         InterruptedCase{"CopyLies", true}),
                         [](const testing::TestParamInfo<InterruptedCase>& info) {
                             return info.param.name;
                         });

TEST(ProvisionTest, StaleTemporaryFileFromACrashIsIgnored) {
    TempDir dir;
    BuildShipped(dir.Sub("package"));
    const std::string path = dir.Sub("data/") + GameGlobals::local_db;
    WriteFile(DatabaseProvisioner::TempPathFor(path), "half a database from a crash");
    std::string error;
    auto db =
        LocalDB::Open(dir.Sub("package"), dir.Sub("data"), GameGlobals::local_db, "0", &error);
    ASSERT_TRUE(db) << error;
    ExpectShippedCatalogue(*db);
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::TempPathFor(path)));
}

}  // namespace
