// The editor through the program itself: a level built from nothing by taps and drags, proven
// by a solving drag in its test, shared, and imported on a fresh data folder, where its proof
// solves it; then codes that must be refused, each with its message and nothing written.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../TempFolder.h"
#include "records/RecordJson.h"
#include "records/ShareCode.h"
#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process and judges it by its exit code, its captured output
// and the SQLite file left in its data folder. Both tests start from MakeAndShare, which plays the
// editor script and returns the text of the share code. That text is then decoded in-process,
// imported into another data folder, or spoiled first, in some cases through Reencoded. Each test
// works in a temp folder of its own, so nothing passes between them. The command prefix ends in a
// space so that options can be appended directly.
std::string Zandor() {
    return std::string(ZANDOR_BINARY_DIR) + "/zandor --headless ";
}

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives the first column of the first row, or -1 when there is no row, so an empty table differs
// from a stored 0. Opening read-only makes a missing database throw instead of being created
// empty.
int Count(const std::string& db, const std::string& sql) {
    SQLite::Database d(db, SQLite::OPEN_READONLY);
    SQLite::Statement q(d, sql);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
}

// Asks the schema table, because a SELECT on a missing table would throw while Count prepares it.
bool HasTable(const std::string& db, const std::string& table) {
    return Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = '" + table + "'") > 0;
}

// Makes, proves and shares the fixture level; the code it wrote.
std::string MakeAndShare(const std::string& dir) {
    const ProgramResult r =
        RunCapturing("cd " + dir + " && " + Zandor() + "--data-dir " + dir +
                     "/data --edit --input " + ZANDOR_FIXTURES_DIR + "/input/editor_make.json");
    // EXPECT, not ASSERT: a fatal assertion needs a void function, and this one returns the code.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string db = dir + "/data/LocalDB006.db";
    // One ball, a wall, the sand painted down one column only, proven by the test's drag.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Level WHERE stage_id = 999"), 1);
    EXPECT_EQ(Count(db, "SELECT proven FROM OwnLevel"), 1);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM LevelSolution WHERE level_id >= 1000000"), 1);
    // The code's file name is not known here, so it is found by its extension.
    for (const auto& f : fs::directory_iterator(dir + "/data"))
        if (f.path().extension() == ".code") return ReadAll(f.path().string());
    ADD_FAILURE() << "no code written\n" << r.out;
    return {};
}

TEST(EditorFlow, BuiltByTouchProvenSharedAndImportedElsewhere) {
    const std::string dir = testfolders::NewTempFolder("zandor-editor");
    const std::string code = MakeAndShare(dir);
    SharedLevel shared;
    // Fatal, because the checks below read the decoded level.
    ASSERT_EQ(ShareCode::Decode(code, &shared), ShareCode::Refusal::None);
    ASSERT_EQ(shared.level.ballItems.size(), 1u);
    EXPECT_EQ(shared.level.obstacles.size(), 1u);
    EXPECT_EQ(shared.level.obstacles[0].type, ObstacleType::Wall);
    int sand = 0;
    for (bool cell : shared.level.soilItems) sand += cell ? 1 : 0;
    EXPECT_GT(sand, 3);
    EXPECT_LT(sand, 20) << "the sand is the painted column, not the default grid";
    EXPECT_FALSE(shared.level.solution.IsEmpty());

    const std::string fresh = dir + "/fresh";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(dir + "/shared.code") << code;
    const ProgramResult r = RunCapturing(Zandor() + "--data-dir " + fresh + " --import " + dir +
                                         "/shared.code --seconds 30");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string db = fresh + "/LocalDB006.db";
    // Imported levels are looked for under stage 998, while those made in the editor are under
    // 999.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Level WHERE stage_id = 998"), 1);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM LevelSolution WHERE level_id >= 1000000"), 1);
    EXPECT_EQ(Count(db, "SELECT proven FROM OwnLevel"), 1);
    fs::remove_all(dir);
}

struct BadImport {
    const char* name;
    std::function<std::string(const std::string& good)> make;
    ShareCode::Refusal why;
};

// Encoding again after the change gives a well-formed code, so the refusal must come from the
// content and not from the damage check. `good` must decode, as the result is not checked here.
std::string Reencoded(const std::string& good, const std::function<void(SharedLevel&)>& change) {
    SharedLevel s;
    ShareCode::Decode(good, &s);
    change(s);
    return ShareCode::Encode(s);
}

TEST(EditorFlow, BadCodesAreRefusedWithTheirMessageAndWriteNothing) {
    const std::string dir = testfolders::NewTempFolder("zandor-badcodes");
    const std::string good = MakeAndShare(dir);
    ASSERT_FALSE(good.empty());
    const BadImport cases[] = {
        {"truncated", [](const std::string& g) { return g.substr(0, g.size() / 2); },
         ShareCode::Refusal::Damaged},
        {"bit flipped",
         [](const std::string& g) {
             std::string c = g;
             // The character always changes: a Q becomes R, anything else becomes Q. The length
             // stays the same.
             c[c.size() / 3] = c[c.size() / 3] == 'Q' ? 'R' : 'Q';
             return c;
         },
         ShareCode::Refusal::Damaged},
        {"theme out of range",
         [](const std::string& g) {
             return Reencoded(g, [](SharedLevel& s) { s.theme_index = 200; });
         },
         ShareCode::Refusal::BreaksRules},
        {"ball off the field",
         [](const std::string& g) {
             return Reencoded(g, [](SharedLevel& s) { s.level.ballItems[0].startPos.x = 90; });
         },
         ShareCode::Refusal::NotALevel},
        {"unsolvable proof",
         [](const std::string& g) {
             // The proof digs beside the ball: the replay runs, the ball never comes home.
             return Reencoded(g, [](SharedLevel& s) {
                 for (SolutionSection& sec : s.level.solution.sectionList) {
                     // Without the recorded frames, the moved drags are what is left of the proof.
                     sec.playbackFrames.clear();
                     for (DragPos& d : sec.dragList) d.x = 3500;
                 }
             });
         },
         ShareCode::Refusal::Unsolvable},
        {"10 MB paste", [](const std::string&) { return std::string(10 * 1024 * 1024, 'A'); },
         ShareCode::Refusal::TooLong},
    };
    {
        // Stopped by the player while its proof plays: nothing kept, and no verdict told.
        SCOPED_TRACE("stopped");
        const std::string data = dir + "/stopped";
        std::ofstream(dir + "/good.code") << good;
        std::ofstream(dir + "/stop.json") << R"([{"at": 0.3, "key": "Escape"}])";
        const ProgramResult r =
            RunCapturing(Zandor() + "--data-dir " + data + " --import " + dir + "/good.code" +
                         " --input " + dir + "/stop.json --seconds 5 --lang en");
        EXPECT_EQ(r.exitCode, 5) << r.out;
        // A stopped import exits with 5 just as a refused one does, so only the text tells them
        // apart.
        EXPECT_NE(r.out.find("import stopped"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(ShareCode::RefusalText(ShareCode::Refusal::Unsolvable)),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(Count(data + "/LocalDB006.db", "SELECT COUNT(*) FROM Level WHERE id >= 1000000"),
                  0);
    }
    for (const BadImport& bad : cases) {
        SCOPED_TRACE(bad.name);
        // The loop variable is a reference into the array, so the subtraction gives the case's
        // index: "theme out of range" runs in folder 2. A new folder per case keeps one case's
        // rows out of the next one's counts.
        const std::string data = dir + "/" + std::to_string(&bad - cases);
        const std::string file = dir + "/bad.code";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bad.make(good);
        const ProgramResult r = RunCapturing(Zandor() + "--data-dir " + data + " --import " + file +
                                             " --seconds 60 --lang en");
        EXPECT_EQ(r.exitCode, 5) << r.out;
        EXPECT_NE(r.out.find(ShareCode::RefusalText(bad.why)), std::string::npos) << r.out;
        const std::string db = data + "/LocalDB006.db";
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Level WHERE id >= 1000000"), 0);
        // From 998 up covers both the import stage and the editor's own stage 999.
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Stage WHERE id >= 998"), 0);
        EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM LevelStats WHERE level_id >= 1000000"), 0);
        // Stricter than a row count: a refused import must not even create the table.
        EXPECT_FALSE(HasTable(db, "OwnLevel"));
    }
    fs::remove_all(dir);
}

}  // namespace
