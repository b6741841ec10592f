// The zandor program run as a player or a check would run it.
#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../TempFolder.h"
#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode;
    std::string log;
};

// Runs zandor with `args` and a fresh writable folder; the log goes to a file.
Result RunZandor(const std::string& args) {
    const std::string dir = testfolders::NewTempFolder("zandor-app");
    const std::string log = dir + "/log.txt";
    const std::string cmd = std::string(ZANDOR_BINARY_DIR) + "/zandor --data-dir " + dir +
                            "/data --log " + log + " " + args + " >/dev/null 2>" + dir + "/err.txt";
    const int status = std::system(cmd.c_str());
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string text = read(log) + read(dir + "/err.txt");
    fs::remove_all(dir);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(CommandLine, RunsEndWithTheirExitCodeAndLog) {
    struct Case {
        const char* args;
        int exitCode;
        const char* line;  // a log line the run must (or must not) write
        bool logged;
    } cases[] = {
        {"--headless --level 1000 --seconds 5", 0, "setupLevel:1000", true},
        // The title screen stands on the main-menu level of the screen's shape.
        {"--headless --seconds 2", 0, "setupLevel:1177", true},
        {"--headless --seconds 1 --size 1080x2340", 0, "setupLevel:1150", true},
        {"--headless --level 1000 --autoplay", 0, "level completed", true},
        // A tenth of a second cannot get a ball home.
        {"--headless --level 1000 --autoplay --seconds 0.1", 1, "level completed", false},
        // A level that does not exist once played the fallback and counted as solved.
        {"--headless --level 5 --autoplay", 2, "there is no level 5", true},
        {"--headless --level 5 --autoplay", 2, "level completed", false},
        // Outputs that cannot be written whole fail the run, naming the path and the reason.
        {"--headless --level 1000 --seconds 1 --screenshot /nonexistent-zandor/shot.png", 1,
         "/nonexistent-zandor/shot.png: cannot create /nonexistent-zandor/shot.png: No such file",
         true},
        {"--headless --level 1000 --seconds 1 --screenshot /tmp", 1, "/tmp: Is a directory", true},
        {"--headless --level 1000 --seconds 1 --screenshot /dev/full", 1,
         "cannot write /dev/full: No space left on device", true},
        {"--headless --level 1000 --seconds 1 --screenshot /dev/full", 1, "screenshot written",
         false},
        {"--headless --level 1000 --seconds 1 --log /dev/full", 1,
         "cannot write the log file /dev/full: No space left on device", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = RunZandor(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.log;
        EXPECT_EQ(r.log.find(c.line) != std::string::npos, c.logged) << r.log;
    }
}

TEST(CommandLine, HelpListsTheOptionsAndExitsZero) {
    for (const char* args : {"--help", "-h"}) {
        // The help goes to standard output, which RunZandor drops.
        const ProgramResult r = RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor " + args);
        EXPECT_EQ(r.exitCode, 0) << args;
        for (const char* option : {"--autoplay", "--screenshot", "--level", "--size"})
            EXPECT_NE(r.out.find(option), std::string::npos) << args << " " << option;
    }
}

TEST(CommandLine, BadOptionsPrintUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--size big", "--level", "--seconds -2"}) {
        const Result r = RunZandor(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.log.find("usage: zandor"), std::string::npos) << args;
    }
}

TEST(CommandLine, UnreadableShippedDatabaseStopsWithItsPath) {
    const Result r = RunZandor("--headless --seconds 1 --package-dir /nonexistent/zandor-package");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.log.find("/nonexistent/zandor-package"), std::string::npos) << r.log;
}

// A second copy on a data folder in use (an icon clicked twice) once raced the first one's
// stores and blamed the package. It says plainly that the game is running and exits, touching
// nothing; in a window it brings none up.
TEST(CommandLine, SecondCopyOnAFolderInUseSaysSoAndTouchesNothing) {
    const std::string dir = testfolders::NewTempFolder("zandor-app");
    const int lock = open((dir + "/zandor.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    for (const char* mode : {"--headless --seconds 1", "--seconds 1"}) {
        SCOPED_TRACE(mode);
        // No display: a copy that tried to open its window would fail for that instead.
        const ProgramResult r =
            RunCapturing("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(ZANDOR_BINARY_DIR) +
                         "/zandor --data-dir " + dir + " " + mode);
        EXPECT_EQ(r.exitCode, 4) << r.out;
        EXPECT_NE(r.out.find("the game is already running with the data folder " + dir),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("shipped"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(dir + "/LocalDB006.db"));
    EXPECT_FALSE(fs::exists(dir + "/Preferences.sqlite"));
    close(lock);
    fs::remove_all(dir);
}

// Many copies started at once on one folder, each solving the first level: the one that gets
// the folder plays, every other says the game is running; nothing is damaged or lost, and no
// copy blames the package.
TEST(CommandLine, CopiesStartedTogetherOnOneFolderPlayOneAtATime) {
    const std::string dir = testfolders::NewTempFolder("zandor-app");
    const std::string zandor = std::string(ZANDOR_BINARY_DIR) + "/zandor --headless --data-dir " +
                               dir + "/data --level 1000 --autoplay";
    std::string script;
    for (int i = 0; i < 8; ++i)
        script += "(" + zandor + " >" + dir + "/out" + std::to_string(i) + " 2>&1; echo $? >" +
                  dir + "/code" + std::to_string(i) + ") & ";
    ASSERT_EQ(std::system(("sh -c '" + script + "wait'").c_str()), 0);
    int played = 0;
    for (int i = 0; i < 8; ++i) {
        std::ifstream code(dir + "/code" + std::to_string(i));
        std::ifstream out(dir + "/out" + std::to_string(i));
        const std::string text(std::istreambuf_iterator<char>(out), {});
        int c = -1;
        code >> c;
        EXPECT_TRUE(c == 0 || c == 4) << c << ": " << text;
        EXPECT_EQ(text.find("shipped"), std::string::npos) << text;
        played += c == 0;
    }
    EXPECT_GE(played, 1);
    // What the players made is all there and sound.
    const Result after = RunZandor("--headless --seconds 0.2 --data-dir " + dir + "/data");
    EXPECT_EQ(after.exitCode, 0) << after.log;
    EXPECT_EQ(after.log.find("damaged"), std::string::npos) << after.log;
    EXPECT_FALSE(fs::exists(dir + "/data/LocalDB006.db.broken"));
    EXPECT_FALSE(fs::exists(dir + "/data/Preferences.sqlite.broken"));
    SQLite::Database db(dir + "/data/LocalDB006.db", SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT solved_times FROM LevelStats WHERE level_id = 1000").getInt(),
              played);
    fs::remove_all(dir);
}

// FIFOs at the names the game once opened in its data folder hung it for ever. The ones it
// writes on the way (analytics, probes, copies in the making) are passed by; one in a store's
// or journal's place stops the start at once, naming it.
TEST(CommandLine, FifosInTheDataFolderNeverBlock) {
    struct Case {
        const char* name;
        int exitCode;
    } cases[] = {
        {"analytics.jsonl", 0},       {".zandor-write-probe", 0},
        {"LocalDB006.db.shipped", 0}, {"LocalDB006.db.incoming", 0},
        {"LocalDB006.db-journal", 1}, {"Preferences.sqlite-journal", 1},
        {"zandor.lock", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testfolders::NewTempFolder("zandor-app");
        ASSERT_EQ(mkfifo((dir + "/" + c.name).c_str(), 0644), 0);
        // The bound of 120 s only turns a hang into a failure; a run takes about a second.
        const ProgramResult r = RunCapturing("timeout 120 " + std::string(ZANDOR_BINARY_DIR) +
                                             "/zandor --headless --seconds 0.5 --data-dir " + dir);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        if (c.exitCode != 0) {
            EXPECT_NE(r.out.find(c.name), std::string::npos) << r.out;
        }
        fs::remove_all(dir);
    }
}

}  // namespace
