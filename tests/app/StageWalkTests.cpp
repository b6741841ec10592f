// The stage screen walked by a script through the program itself: title, stages, a swipe to
// stage 2 and back, a level played and solved, back to the stages with the next cell open,
// the vertical list and a locked cell.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

TEST(StageWalk, ScriptedWalkThroughTheStageScreen) {
    const std::string dir = testfolders::NewTempFolder("zandor-walk");
    const ProgramResult r =
        RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor --headless --data-dir " + dir +
                     " --input " + ZANDOR_FIXTURES_DIR + "/input/stage_walk.json");
    fs::remove_all(dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Each line must come after the one before it.
    const std::vector<std::string> lines = {
        "screen state: stageView",
        "stage card shown: 2",
        "stage card shown: 1",
        "Level cell tapped:1000",
        "screen state: gameView",
        "LevelCompleted:1000 firstTime:True",
        "Back button tapped",
        "screen state: stageView",
        "Level was locked, hold down ALT to unlock it",
        "Level cell tapped:1001",
    };
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = r.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << r.out;
        at = found + line.size();
    }
    // The locked cell only logged: play did not start between it and the last tap.
    const size_t locked = r.out.find("Level was locked");
    const size_t next = r.out.find("Level cell tapped:1001");
    EXPECT_EQ(r.out.substr(locked, next - locked).find("screen state: gameView"),
              std::string::npos);
}

}  // namespace

namespace {

// The launcher run as a player would: the slider set to its end, play, and the main scene's
// title screen with its stage button.
TEST(LauncherWalk, SliderThenPlayLoadsTheMainScene) {
    const std::string dir = testfolders::NewTempFolder("zandor-walk");
    const ProgramResult r =
        RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor --headless --launcher --data-dir " +
                     dir + " --input " + ZANDOR_FIXTURES_DIR + "/input/launcher_walk.json");
    fs::remove_all(dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    size_t at = 0;
    for (const std::string line : {"LevelPicker Start", "LevelPicker SetLevel: 20",
                                   "screen state: mainView", "screen state: stageView"}) {
        const size_t found = r.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << r.out;
        at = found + line.size();
    }
}

}  // namespace
