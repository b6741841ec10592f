/*
 * Exercises LocalDB::Open as the game's start: it is given a package folder with the shipped
 * database and a data folder for the player's copy, and must end with a usable copy or with an
 * error that names the file at fault. Most tests follow one path: BuildShipped fills the package,
 * the player's copy is brought into some state, Open runs, and then the handle, the captured log
 * and the files on disk are compared. The state is shared through the file alone, so a handle has
 * to be closed before the file is reshaped or read back. A copy function can be passed to Open to
 * simulate failing writes, and work that depends on file modes runs in a forked child.
 */
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "data/DatabaseProvisioner.h"
#include "data/FileOps.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "records/RecordJson.h"
#include "tests/data/DataTestSupport.h"

namespace {

using namespace datatest;

// The other dates used for catalogues are chosen around this one: 2025-01-01 makes a copy that is
// due for an update, 2026-06-01 makes a package that is newer than the fixture. Moving this date
// past either of them would turn those tests round.
const char* kCatalogue = "2026-01-01 00:00:00";

// True when the opened database holds the fixture catalogue as shipped.
void ExpectShippedCatalogue(LocalDB& db) {
    EXPECT_EQ(db.GetVersion("catalogue"), kCatalogue);
    EXPECT_TRUE(db.GetLevelForID(1000));
    // The count is exact, so adding or removing a stage in the fixture content has to be matched
    // here.
    EXPECT_EQ(db.GetStages().size(), 4u);
}

// The fixture content with a newer catalogue.
std::string NewerContentFor(const TempDir& dir) {
    // The copy lives inside the given folder, so the returned path is good only while that TempDir
    // exists. Call it once per TempDir: fs::copy without an overwrite option throws when the files
    // are already there.
    const std::string content = dir.File("content-newer");
    fs::copy(kFixtureContent, content, fs::copy_options::recursive);
    WriteFile(content + "/versions.json",
              R"({"catalogue": "2026-06-01 00:00:00", "solutions": "2026-06-01 00:00:00"})");
    return content;
}

// One way in which the player's copy can be unusable, with the traces its replacement must leave.
// All cases share one test body, so anything that differs between them belongs in these fields.
struct BadCopyCase {
    const char* name;
    // Receives the place of the player's copy and the path of the shipped database, and leaves the
    // former in the wanted state. It may also write nothing, as the Missing case does.
    std::function<void(const std::string& path, const std::string& shipped)> make;
    // A fragment of the log text that tells the cases apart: "is unusable" for a file with nothing
    // in it to save, "is damaged" for one that is moved aside.
    const char* logged;
    bool keptAsBroken;  // a damaged file is kept beside the new one for a closer look
};

class ProvisionBadCopyTest : public testing::TestWithParam<BadCopyCase> {};

// The bytes are read before the start and compared afterwards with the file moved aside, which
// shows that a damaged copy is kept unchanged. For the other cases no such file may appear, and
// the shipped catalogue must be in place either way.
TEST_P(ProvisionBadCopyTest, UnusablePlayerCopyIsReplacedByTheShippedOne) {
    TempDir dir;
    const std::string shipped = BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    // SQLite creates a missing file but not a missing folder, so the case that builds a database
    // of its own needs the folder to be there first.
    fs::create_directories(dir.File("data"));
    GetParam().make(path, shipped);
    const std::string before = fs::exists(path) ? ReadFile(path) : "";

    // Capturing has to begin before the start, since the messages checked below are written while
    // Open runs.
    engine::LogCapture log;
    std::string error;
    auto db =
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error);
    ASSERT_TRUE(db) << error;
    ExpectShippedCatalogue(*db);
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Text();
    EXPECT_TRUE(log.Contains("Database written"));
    // The temporary name carries a process number. Open runs in this process, so getpid() gives
    // the name its copy would have had.
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::TempPathFor(path, getpid())));
    const std::string broken = DatabaseProvisioner::BrokenPathFor(path);
    EXPECT_EQ(fs::exists(broken), GetParam().keptAsBroken);
    if (GetParam().keptAsBroken) {
        EXPECT_EQ(ReadFile(broken), before);
        EXPECT_TRUE(log.Contains(broken)) << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProvisionBadCopyTest,
    testing::Values(BadCopyCase{"Missing", [](const std::string&, const std::string&) {},
                                "Database not in Persistent path", false},
                    BadCopyCase{
                        "ZeroLength",
                        [](const std::string& path, const std::string&) { WriteFile(path, ""); },
                        "is unusable", false},
                    BadCopyCase{"Truncated",
                                [](const std::string& path, const std::string& shipped) {
                                    const std::string bytes = ReadFile(shipped);
                                    // Half the bytes keep the file header, so this still looks
                                    // like a database at first sight, but the pages of the second
                                    // half are gone.
                                    WriteFile(path, bytes.substr(0, bytes.size() / 2));
                                },
                                "is damaged", true},
                    BadCopyCase{"NotSqlite",
                                [](const std::string& path, const std::string&) {
                                    // Not empty, and without the header SQLite looks for. An empty
                                    // file would be another case, because SQLite takes it for a
                                    // new, empty database.
                                    WriteFile(path, std::string(8192, 'z'));
                                },
                                "is damaged", true},
                    BadCopyCase{"DatabaseWithoutTables",
                                [](const std::string& path, const std::string&) {
                                    // A healthy file that merely lacks the game's tables, so it
                                    // counts as unusable, not damaged. The connection closes when
                                    // the lambda returns, before the start under test opens the
                                    // same path.
                                    SQLite::Database other(
                                        path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                                    other.exec("CREATE TABLE unrelated (x INTEGER)");
                                },
                                "is unusable", false}),
    [](const testing::TestParamInfo<BadCopyCase>& info) { return info.param.name; });

// The package folder is never filled, so there is nothing to copy from and nothing to fall back
// on. The path must reach both the caller's error text and the log.
TEST(ProvisionStopTest, MissingShippedCopyStopsNamingItsPath) {
    TempDir dir;
    std::string error;
    engine::LogCapture log;
    EXPECT_EQ(
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error),
        nullptr);
    const std::string shipped = dir.File("package/") + GameGlobals::local_db;
    EXPECT_NE(error.find(shipped), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(shipped));
}

TEST(ProvisionStopTest, UnreadableShippedCopyStopsNamingItsPath) {
    TempDir dir;
    const std::string shipped = dir.File("package/") + GameGlobals::local_db;
    // The file exists, so a mere check for presence would pass; the start has to find out that the
    // content cannot be used and still blame the shipped path.
    WriteFile(shipped, "this is no database, it only has the right name");
    std::string error;
    EXPECT_EQ(
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error),
        nullptr);
    EXPECT_NE(error.find(shipped), std::string::npos) << error;
}

// Permission bits do not stop root, so the folder is made impossible instead: its parent is a file.
TEST(ProvisionStopTest, UnwritableFolderStopsNamingThePath) {
    TempDir dir;
    BuildShipped(dir.File("package"));
    WriteFile(dir.File("blocker"), "a file where a folder should be");
    const std::string writable = dir.File("blocker/data");
    std::string error;
    EXPECT_EQ(LocalDB::Open(dir.File("package"), writable, GameGlobals::local_db, "0", &error),
              nullptr);
    // The error may name the folder or a file inside it: the search for the folder's path matches
    // both.
    EXPECT_NE(error.find(writable), std::string::npos) << error;
}

// DbTest supplies an open db along with keeper, dir and packageDir. Closing db and calling
// OpenDb() again plays the part of quitting and restarting the game.
class ProvisionRunsTest : public DbTest {};

TEST_F(ProvisionRunsTest, SecondStartKeepsStatisticsUnlocksAndRecordedSolution) {
    const std::string recorded =
        R"({"sectionList":[{"playbackFrames":[],"dragList":[{"x":7,"y":8}]}]})";
    ASSERT_TRUE(db->DidSolveLevel(1000));
    db->UnlockLevel(1001);
    db->AddTimeSpent(1002, 7.5f);
    db->DidRestartLevel(1002);
    // The last argument is the uploaded flag. The solution is stamped with the catalogue's own
    // solutions version, so it is neither older nor newer than the shipped ones.
    db->UpdateSolution(1002, recorded, db->GetVersion("solutions"), 0);
    EXPECT_EQ(keeper.score, 1);
    // Closes the first run's connection, so that what the second run reports has come from the
    // file.
    db.reset();

    engine::LogCapture log;
    db = OpenDb();
    ASSERT_TRUE(db);
    EXPECT_FALSE(log.Contains("Database written")) << "the player's copy must be kept";
    EXPECT_EQ(db->GetLevelStats(1000)->solved, 1);
    EXPECT_EQ(db->GetLevelStats(1001)->unlocked, 1);
    // The 7.5 added in the first run reads back as 7, because the column holds whole numbers and
    // the fraction is dropped.
    EXPECT_EQ(db->GetLevelStats(1002)->time_spent, 7);
    EXPECT_EQ(db->GetLevelStats(1002)->restarts, 1);
    EXPECT_EQ(db->GetLevelSolution(1002)->solution, recorded);

    // Solved in the first run: no second first-time solve and no second point.
    EXPECT_FALSE(db->DidSolveLevel(1000));
    EXPECT_EQ(keeper.score, 1);
    // solved_times counts every solve, one in each run, whereas solved and the score stand for the
    // first one only.
    EXPECT_EQ(db->GetLevelStats(1000)->solved_times, 2);
}

// A copy of the fixture content with a newer catalogue and a renamed stage.
std::string NewerContent(const TempDir& dir) {
    const std::string content = dir.File("content-v2");
    fs::copy(kFixtureContent, content, fs::copy_options::recursive);
    WriteFile(content + "/versions.json",
              R"({"catalogue": "2026-06-01 00:00:00", "solutions": "2026-06-01 00:00:00"})");
    std::string stages = ReadFile(content + "/stages.json");
    // Six characters are replaced because the quotes belong to the match. The fixture must contain
    // a stage titled Beta: otherwise find returns npos and replace throws.
    stages.replace(stages.find("\"Beta\""), 6, "\"Alpha\"");
    WriteFile(content + "/stages.json", stages);
    return content;
}

TEST_F(ProvisionRunsTest, NewerCatalogueCarriesStatisticsAndDeviceSolutionsOver) {
    const std::string mine =
        R"({"sectionList":[{"playbackFrames":[],"dragList":[{"x":1,"y":2}]}]})";
    // Kept as a copy before the level's solution is overwritten below, to have the shipped text to
    // compare with after the update.
    const std::string shippedSolution = db->GetLevelSolution(1000)->solution;
    db->DidSolveLevel(1001);
    db->UnlockLevel(2000);
    db->UpdateSolution(1002, mine, "2026-02-02 00:00:00", 0);
    db->UpdateSolution(1001, mine, "2026-02-03 00:00:00", 0);  // over a shipped one
    // An uploaded change is the server's business: the new catalogue's copy wins.
    db->UpdateSolution(1000, mine, "2026-02-02 00:00:00", 1);
    db.reset();

    // Rebuilds the package in place with the June catalogue, so the next OpenDb() meets a shipped
    // database newer than the player's copy and has to replace it.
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
    // The date comes over with the solution. Both device solutions for 1000 and 1001 are dated
    // before the June content, so being older than the new catalogue is not what makes one of them
    // lose; the uploaded flag is.
    EXPECT_EQ(db->GetLevelSolution(1001)->last_change, "2026-02-03 00:00:00");
    EXPECT_EQ(db->GetLevelSolution(1000)->solution, shippedSolution);
    // False means that the solve from before the update is still known. Had the row been lost,
    // this would be a first solve again and the score would rise to 2.
    EXPECT_FALSE(db->DidSolveLevel(1001));
    EXPECT_EQ(keeper.score, 1);
}

// A level the player made, proven, and one imported: both outlive a catalogue update with their
// theme, proof, solve and stage, and neither counts toward the score or the catalogue's counts.
TEST_F(ProvisionRunsTest, NewerCatalogueKeepsThePlayersOwnAndImportedLevels) {
    LevelData made;
    made.ballItems.push_back(BallItem{BallItem::BallColor::Yellow, {12, 50}, {12, 10}});
    // The second section stays empty on purpose: the comparison after the update then also covers
    // a section without any content.
    made.solution.sectionList.resize(2);
    made.solution.sectionList[0].dragList = {DragPos(1200, 5000), DragPos(1200, 1000)};
    // An id of 0 asks for a new level, and the call returns the id it was given. The later
    // arguments come back below as creator 4242, theme 5 and the proven flag.
    const int mine = db->SaveOwnLevel(0, LocalDB::kMyLevelsStage, 4242, made, 5, true);
    const int theirs = db->SaveOwnLevel(0, LocalDB::kImportedStage, 0, made, 2, true);
    ASSERT_GE(mine, LocalDB::kFirstOwnLevelId);
    ASSERT_GT(theirs, mine);
    const int solvedBefore = db->GetNumberOfSolvedLevels();
    const int levelsBefore = db->GetNumberOfStageLevels();
    // The first solve of an own level is reported as such, yet the score and the number of solved
    // levels stay where they were.
    EXPECT_TRUE(db->DidSolveLevel(mine));
    EXPECT_EQ(keeper.score, 0) << "an own level must not raise the score";
    EXPECT_EQ(db->GetNumberOfSolvedLevels(), solvedBefore);
    EXPECT_EQ(db->GetNumberOfStageLevels(), levelsBefore);
    db.reset();

    BuildShipped(packageDir, NewerContent(dir));
    db = OpenDb();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->GetVersion("catalogue"), "2026-06-01 00:00:00");
    const std::vector<Stage> stages = db->GetStages();
    // Guards the size() - 2 below: the size is unsigned, so with fewer than two stages the index
    // would wrap round to a huge value.
    ASSERT_GE(stages.size(), 2u);
    // The player's stages come after the catalogue's, with Imported second to last and My levels
    // at the end.
    EXPECT_EQ(stages.back().id, LocalDB::kMyLevelsStage);
    EXPECT_EQ(stages.back().title, "My levels");
    EXPECT_EQ(stages[stages.size() - 2].title, "Imported");
    ASSERT_EQ(db->GetStageLevels(LocalDB::kMyLevelsStage).size(), 1u);
    EXPECT_EQ(db->GetStageLevels(LocalDB::kMyLevelsStage)[0].creator, 4242);
    ASSERT_EQ(db->GetStageLevels(LocalDB::kImportedStage).size(), 1u);
    const LevelData back = db->GetLevelDataForID(mine);
    EXPECT_EQ(back.ballItems, made.ballItems);
    EXPECT_EQ(back.solution, made.solution);
    ASSERT_TRUE(db->GetOwnLevel(mine));
    EXPECT_EQ(db->GetOwnLevel(mine)->theme_index, 5);
    EXPECT_EQ(db->GetOwnLevel(mine)->proven, 1);
    EXPECT_EQ(db->GetOwnLevel(theirs)->theme_index, 2);
    EXPECT_EQ(db->GetLevelStats(mine)->solved, 1);
    EXPECT_EQ(db->GetLevelStats(theirs)->unlocked, 1);
    // The number in a name is the position within its stage, not the id: both levels are number 1
    // although their ids differ.
    EXPECT_EQ(db->GetNameOfLevel(mine), "My levels 1");
    EXPECT_EQ(db->GetNameOfLevel(theirs), "Imported 1");
}

// The two ways a copy can stop halfway. The lying one shows that the provisioner has to examine
// the written file, because the return value alone would let half a database through.
struct InterruptedCase {
    const char* name;
    bool reportsSuccess;  // a copy that claims success after writing half the file
};

class ProvisionInterruptedTest : public testing::TestWithParam<InterruptedCase> {};

// Writes the first half of the file, then stops.
DatabaseProvisioner::CopyFunction HalfCopy(bool reportsSuccess) {
    // The flag is captured by value, since the returned function outlives this call. The error
    // text is set only for a reported failure and only if the caller passed a place for it.
    return [reportsSuccess](const std::string& from, const std::string& to, std::string* error) {
        const std::string bytes = ReadFile(from);
        WriteFile(to, bytes.substr(0, bytes.size() / 2));
        if (!reportsSuccess && error) *error = "simulated crash mid-copy";
        return reportsSuccess;
    };
}

// Goes through three starts on the same data folder: a failed copy with nothing in place, a failed
// update over a healthy older copy, and a normal start. Their order matters, because each builds
// on the files the one before left behind.
TEST_P(ProvisionInterruptedTest, HalfWrittenCopyNeverBecomesTheDatabase) {
    TempDir dir;
    BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    std::string error;

    // First start, nothing in place yet: the failed copy leaves nothing that could be opened.
    EXPECT_EQ(LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                            &error, HalfCopy(GetParam().reportsSuccess)),
              nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::TempPathFor(path, getpid())));

    // An older healthy copy in place: a failed update leaves it byte for byte.
    TempDir old;
    const std::string oldContent = old.File("content");
    fs::copy(kFixtureContent, oldContent, fs::copy_options::recursive);
    // Dated before the package's 2026-01-01, which is what makes the following start attempt an
    // update at all.
    WriteFile(oldContent + "/versions.json", R"({"catalogue": "2025-01-01 00:00:00"})");
    BuildShipped(old.File("package"), oldContent);
    // copy_file needs an existing folder and refuses an existing target. The failed start above
    // provides for both: it leaves the data folder behind but no database in it.
    fs::copy_file(old.File("package/") + GameGlobals::local_db, path);
    const std::string before = ReadFile(path);
    {
        // It plays on with its own catalogue; the next start tries again.
        auto db = LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                                &error, HalfCopy(GetParam().reportsSuccess));
        ASSERT_TRUE(db) << error;
        EXPECT_EQ(db->GetVersion("catalogue"), "2025-01-01 00:00:00");
    }
    // Compared after the block, when the connection is closed and can no longer change the file.
    EXPECT_EQ(ReadFile(path), before);

    // The next start with a working copy succeeds.
    auto db =
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error);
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
    BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    // The leftover has the very name this process's own copy would use, as happens when a process
    // number comes round again. The start has to get past it and leave no temporary file.
    WriteFile(DatabaseProvisioner::TempPathFor(path, getpid()), "half a database from a crash");
    std::string error;
    auto db =
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error);
    ASSERT_TRUE(db) << error;
    ExpectShippedCatalogue(*db);
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::TempPathFor(path, getpid())));
}

// --- Progress is never thrown away while it can still be read ---

// Runs `body` in a child process as an ordinary user when the tests run as root (whose writes
// no file mode refuses), with `dir` handed to that user; returns the child's exit code.
int AsOrdinaryUser(const std::string& dir, const std::function<int()>& body) {
    // Test assertions made inside the child would not reach the parent, so the body has to express
    // its result as an exit code. Codes 90 and 91 mean that the switch of user failed, and -1 that
    // the child did not exit normally.
    const pid_t child = fork();
    if (child == 0) {
        if (getuid() == 0) {
            constexpr uid_t kNobody = 65534;
            for (const auto& entry : fs::recursive_directory_iterator(dir))
                if (chown(entry.path().c_str(), kNobody, kNobody) != 0) _exit(90);
            // The iterator above visits what is inside the folder but not the folder itself, so
            // that is handed over here. The group has to change before the user: after setuid the
            // process no longer has the right to call setgid.
            if (chown(dir.c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 ||
                setuid(kNobody) != 0)
                _exit(91);
        }
        // _exit ends the child without running exit handlers or flushing buffers inherited from
        // the parent, so the test program does not finish a second time in the child.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A player's copy with one solved level (1001), one unlocked stage start (2000) and one
// recorded solution (1002), made by `shape` into the copy under test.
struct KeptCase {
    const char* name;
    // Turns the writable copy at `path` (progress already in it) into the case.
    std::function<void(const std::string& path)> shape;
    // False where the case removes the LevelStats table itself, as there are no rows left to bring
    // over. The recorded solution is expected in every case.
    bool statsCarried;  // LevelStats rows are expected in the new copy
};

class ProvisionKeepsProgressTest : public testing::TestWithParam<KeptCase> {};

// Progress is made through a normal start, the closed file is then reshaped, and a second start
// has to build a fresh copy around what can still be read. The result is examined with plain SQL,
// independently of LocalDB.
TEST_P(ProvisionKeepsProgressTest, ReadableCopyIsReplacedWithItsProgressCarried) {
    TempDir dir;
    BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    const std::string mine =
        R"({"sectionList":[{"playbackFrames":[],"dragList":[{"x":1,"y":2}]}]})";
    {
        std::string error;
        auto db = LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                                &error);
        ASSERT_TRUE(db) << error;
        CountingScoreKeeper keeper;
        db->SetScoreKeeper(&keeper);
        db->DidSolveLevel(1001);
        db->UnlockLevel(2000);
        db->UpdateSolution(1002, mine, "2026-02-02 00:00:00", 0);
    }
    // Runs after the block above has closed the database, so the change is made to a file that
    // nobody holds open.
    GetParam().shape(path);

    // The start runs as an ordinary user because root would write to a read-only file all the
    // same, and the ReadOnly case would then test nothing.
    const int code = AsOrdinaryUser(dir.path(), [&] {
        std::string error;
        auto db = LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                                &error);
        return db ? 0 : 1;
    });
    ASSERT_EQ(code, 0);
    SQLite::Database check(path, SQLite::OPEN_READONLY);
    auto count = [&](const std::string& sql) {
        SQLite::Statement q(check, sql);
        // A COUNT query yields a row in any event. For the plain SELECTs a missing row makes
        // getColumn throw, so a lost statistic fails the test and is not taken for 0.
        q.executeStep();
        return q.getColumn(0).getInt();
    };
    // The number of stages is compared with the shipped file itself, so this check needs no change
    // when the fixture gains a stage.
    SQLite::Database shipped(dir.File("package/") + GameGlobals::local_db, SQLite::OPEN_READONLY);
    EXPECT_EQ(
        check.execAndGet("SELECT last_change FROM Version WHERE name = 'catalogue'").getString(),
        kCatalogue);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stage"),
              shipped.execAndGet("SELECT COUNT(*) FROM Stage").getInt())
        << "the shipped tables are back";
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                    "('LevelStats', 'Stage', 'LevelSolution')"),
              3);
    if (GetParam().statsCarried) {
        EXPECT_EQ(count("SELECT solved FROM LevelStats WHERE level_id = 1001"), 1);
        EXPECT_EQ(count("SELECT unlocked FROM LevelStats WHERE level_id = 2000"), 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM LevelSolution WHERE level_id = 1002 AND uploaded = 0"),
              1);
    // A copy that can still be read is not treated as damaged, so nothing is moved aside even
    // though the file was replaced.
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::BrokenPathFor(path)));
}

void Exec(const std::string& path, const std::string& sql) {
    // Opened without the create flag: a wrong path throws and does not leave a new empty database
    // behind. The connection closes on return, so the next start finds the file free.
    SQLite::Database db(path, SQLite::OPEN_READWRITE);
    db.exec(sql);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProvisionKeepsProgressTest,
    testing::Values(
        // Once replaced outright, every solve gone.
        KeptCase{"ReadOnly",
                 [](const std::string& path) {
                     fs::permissions(path, fs::perms::owner_read | fs::perms::group_read |
                                               fs::perms::others_read);
                 },
                 true},
        // Once kept on every start while every write failed.
        KeptCase{"StageTableMissing",
                 [](const std::string& path) { Exec(path, "DROP TABLE Stage"); }, true},
        KeptCase{"LevelStatsMissing",
                 [](const std::string& path) { Exec(path, "DROP TABLE LevelStats"); }, false},
        // An older copy whose LevelStats lacks a column: what the other columns hold comes over.
        KeptCase{"OlderCopyLackingAColumn",
                 [](const std::string& path) {
                     // The older date matters as much as the dropped column: 2025-01-01 lies
                     // before the shipped 2026-01-01, so the start has to build a new copy and
                     // carry the rows into it.
                     Exec(path,
                          "ALTER TABLE LevelStats DROP COLUMN stars; "
                          "UPDATE Version SET last_change = '2025-01-01 00:00:00' "
                          "WHERE name = 'catalogue'");
                 },
                 true}),
    [](const testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

TEST(ProvisionKeepsProgress, RowsThatCannotBeCarriedAreSkippedAndTheRestComeOver) {
    TempDir dir;
    BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    {
        std::string error;
        auto db = LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                                &error);
        ASSERT_TRUE(db) << error;
    }
    // An older catalogue with a row the new copy refuses: text where its key wants an integer.
    Exec(path,
         "DROP TABLE LevelStats; "
         "CREATE TABLE LevelStats (level_id TEXT, unlocked INTEGER, solved INTEGER, "
         "solution_unlocked INTEGER, p1 INTEGER, p2 INTEGER, p3 INTEGER, time_spent INTEGER, "
         "restarts INTEGER, solved_times INTEGER, stars INTEGER, uploaded INTEGER); "
         "INSERT INTO LevelStats (level_id, solved) VALUES (1001, 1), ('x', 1), (1002, 1); "
         "UPDATE Version SET last_change = '2025-01-01 00:00:00' WHERE name = 'catalogue'");

    engine::LogCapture log;
    std::string error;
    auto db =
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error);
    ASSERT_TRUE(db) << error;
    ExpectShippedCatalogue(*db);
    EXPECT_EQ(db->GetLevelStats(1001)->solved, 1);
    EXPECT_EQ(db->GetLevelStats(1002)->solved, 1);
    // The rows were inserted as 1001, 'x' and 1002. In the TEXT column the numbers became text,
    // which SQLite turns back into integers for the new table; 'x' cannot be converted, so row 2
    // is left out and rows 1 and 3 arrive.
    EXPECT_TRUE(log.Contains("LevelStats row 2 not carried over")) << log.Text();
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::TempPathFor(path, getpid())));
}

// An update that cannot be written (the disk is full) must not stop a game whose copy works.
TEST(ProvisionKeepsProgress, UpdateThatCannotBeWrittenPlaysOnWithTheOldCopy) {
    TempDir dir;
    // Here the package is the newer side, and the player's copy is taken from a second package
    // built from the plain fixture. That makes an update due at the first start.
    BuildShipped(dir.File("package"), NewerContentFor(dir));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    BuildShipped(dir.File("old"));
    fs::create_directories(dir.File("data"));
    fs::copy_file(dir.File("old/") + GameGlobals::local_db, path);
    const std::string before = ReadFile(path);
    auto full = [](const std::string&, const std::string& to, std::string* why) {
        // Leaves a few bytes behind before failing, as a full disk would, so the test also covers
        // the removal of the partial file.
        WriteFile(to, "the first bytes");
        *why = "cannot write " + to + ": No space left on device";
        return false;
    };
    engine::LogCapture log;
    std::string error;
    {
        auto db = LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                                &error, full);
        ASSERT_TRUE(db) << error;
        // The game runs on the January catalogue while the package holds June: the failed update
        // is logged but does not fail the start.
        EXPECT_EQ(db->GetVersion("catalogue"), kCatalogue);
        EXPECT_TRUE(log.Contains("No space left on device")) << log.Text();
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::TempPathFor(path, getpid())));
    // With room again, the next start brings the update.
    auto db =
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(db->GetVersion("catalogue"), "2026-06-01 00:00:00");
}

// Two damaged starts in a row: each damaged file is kept, none written over.
TEST(ProvisionDamage, EveryDamagedCopyIsKeptUnderItsOwnNumber) {
    TempDir dir;
    BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    fs::create_directories(dir.File("data"));
    // Different letters make the two files distinguishable, so a second file written over the
    // first would show below.
    const std::string first(8192, 'a'), second(8192, 'b');
    std::string error;
    WriteFile(path, first);
    ASSERT_TRUE(
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error));
    // The handle returned by the start above was a temporary and is already gone, so the good
    // database it had put in place can be overwritten here.
    WriteFile(path, second);
    ASSERT_TRUE(
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error));
    EXPECT_EQ(ReadFile(path + ".broken"), first);
    // The first file gets the bare suffix and numbering begins at 2 for the next one.
    EXPECT_EQ(ReadFile(path + ".broken.2"), second);
}

// No access is no damage: the file may hold a player's whole progress.
TEST(ProvisionDamage, CopyThatCannotBeOpenedIsLeftAloneAndNamed) {
    TempDir dir;
    BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    {
        std::string error;
        ASSERT_TRUE(LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                                  &error));
    }
    // Has to be read before the permissions go, as an ordinary user could not read the file
    // afterwards.
    const std::string before = ReadFile(path);
    fs::permissions(path, fs::perms::none);
    const int code = AsOrdinaryUser(dir.path(), [&] {
        std::string why;
        auto opened =
            LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &why);
        // Exit code 1 means that the start succeeded or did not name the player's file, 2 that the
        // message spoke of the shipped copy and so pointed to the wrong file.
        if (opened || why.find(path) == std::string::npos) return 1;
        return why.find("shipped") == std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    // Gives back read access before the comparison, which would otherwise fail for lack of
    // permission when the tests do not run as root.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(fs::exists(DatabaseProvisioner::BrokenPathFor(path)));
}

// A FIFO would block SQLite's open for ever; the start stops at once, naming it.
TEST(ProvisionDamage, FifoInTheDatabasesPlaceOrItsJournalsStopsTheStartWithoutBlocking) {
    // The empty suffix puts the FIFO in place of the database. The other two are the names SQLite
    // uses for the rollback journal and the write-ahead log beside a database.
    for (const char* suffix : {"", "-journal", "-wal"}) {
        TempDir dir;
        BuildShipped(dir.File("package"));
        const std::string path = dir.File("data/") + GameGlobals::local_db;
        fs::create_directories(dir.File("data"));
        // The journal cases need a real database for the FIFO to stand next to. For the empty
        // suffix this start must be left out: it would create the file, and mkfifo fails when the
        // name is taken.
        if (*suffix) {
            std::string error;
            ASSERT_TRUE(LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db,
                                      "0", &error));
        }
        ASSERT_EQ(mkfifo((path + suffix).c_str(), 0644), 0);
        std::string error;
        EXPECT_EQ(LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                                &error),
                  nullptr);
        EXPECT_NE(error.find(path + suffix + " is a FIFO"), std::string::npos) << error;
    }
}

TEST(ProvisionTest, TemporaryCopiesOfDeadProcessesAreRemoved) {
    TempDir dir;
    BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    fs::create_directories(dir.File("data"));
    // A child that has exited and been reaped: its number names no process.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stale = DatabaseProvisioner::TempPathFor(path, gone);
    // The parent of the test program is a running process other than this one, so its number
    // stands for another game that is still writing its copy.
    const std::string living = DatabaseProvisioner::TempPathFor(path, getppid());
    WriteFile(stale, "half a copy");
    WriteFile(living, "another game's copy in the making");
    std::string error;
    ASSERT_TRUE(
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(living));
}

// A lock says nothing about the state of the file. The start has to give up with a message that
// the copy is in use, and the same file must open normally once the lock is released.
TEST(ProvisionKeepsProgress, CopyLockedByAnotherProcessIsNeitherReplacedNorMovedAside) {
    TempDir dir;
    BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    std::string error;
    ASSERT_TRUE(
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error));
    const std::string before = ReadFile(path);
    {
        SQLite::Database locker(path, SQLite::OPEN_READWRITE);
        // SQLite keeps the locks of separate connections apart even within one process, so this
        // connection can play the other program without a fork.
        locker.exec("BEGIN EXCLUSIVE");
        EXPECT_EQ(LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                                &error),
                  nullptr);
        EXPECT_NE(error.find("in use"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(DatabaseProvisioner::BrokenPathFor(path)));
        locker.exec("ROLLBACK");
    }
    // Read only after the lock is released. With POSIX file locks, closing any descriptor of a
    // file drops the locks the process has on it, so reading it inside the block could end the
    // lock early.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error));
}

}  // namespace

namespace {

// Damage in one part of the file (here the catalogue's pages) leaves the statistics readable:
// they come over into the replacement.
TEST(ProvisionDamage, ReadableRowsOfADamagedCopyAreCarriedOver) {
    // The damage is aimed at one table: the root page of Level is overwritten while the header,
    // the schema and the LevelStats pages stay intact. The replacement must then combine the
    // shipped catalogue with the rows rescued from the damaged file.
    TempDir dir;
    BuildShipped(dir.File("package"));
    const std::string path = dir.File("data/") + GameGlobals::local_db;
    {
        std::string error;
        auto db = LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0",
                                &error);
        ASSERT_TRUE(db) << error;
        CountingScoreKeeper keeper;
        db->SetScoreKeeper(&keeper);
        db->DidSolveLevel(1001);
    }
    int levelRoot = 0, pageSize = 0;
    {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        levelRoot =
            db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'Level'").getInt();
        pageSize = db.execAndGet("PRAGMA page_size").getInt();
    }
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite numbers pages from 1, so page n begins at (n - 1) * pageSize. With a root page of
        // 3 and a page size of 4096, for example, writing would start at byte 8192.
        f.seekp(static_cast<std::streamoff>(levelRoot - 1) * pageSize);
        const std::string garbage(pageSize, '\x5a');
        // Exactly one page is written, so the neighbouring tables are untouched. The stream is
        // flushed and closed at the end of the block, before the start reads the file.
        f.write(garbage.data(), pageSize);
    }
    engine::LogCapture log;
    std::string error;
    auto db =
        LocalDB::Open(dir.File("package"), dir.File("data"), GameGlobals::local_db, "0", &error);
    ASSERT_TRUE(db) << error;
    EXPECT_TRUE(log.Contains("is damaged")) << log.Text();
    ExpectShippedCatalogue(*db);
    ASSERT_TRUE(db->GetLevelStats(1001));
    EXPECT_EQ(db->GetLevelStats(1001)->solved, 1);
    // The damaged file is kept even though its readable rows have been carried over, since other
    // parts of it may not have come across.
    EXPECT_TRUE(fs::exists(DatabaseProvisioner::BrokenPathFor(path)));
}

}  // namespace
