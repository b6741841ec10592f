// The level tool run from the command line, as CI and a level designer run it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

ProgramResult RunTool(const std::string& args) {
    return RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor-levels " + args);
}

const std::string kContent = ZANDOR_SOURCE_DIR "/content";

TEST(LevelTool, VerifyReplaysEveryShippedLevelsHint) {
    const ProgramResult r = RunTool("verify --content " + kContent);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(" levels verified, 0 failed"), std::string::npos) << r.out;
}

TEST(LevelTool, VerifyNamesALevelThatDoesNotCompleteInTimeAndFails) {
    const ProgramResult r = RunTool("verify 1001 --seconds 0.2 --content " + kContent);
    EXPECT_NE(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("level 1001: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 levels verified, 1 failed"), std::string::npos) << r.out;
}

TEST(LevelTool, RecordWritesASolutionThatVerifies) {
    std::string pattern = (fs::temp_directory_path() / "zandor-tool-XXXXXX").string();
    const std::string dir = mkdtemp(pattern.data());
    const std::string content = dir + "/content";
    fs::copy(kContent, content, fs::copy_options::recursive);
    fs::remove(content + "/solutions/1001.json");

    const ProgramResult gone = RunTool("verify 1001 --content " + content);
    EXPECT_NE(gone.exitCode, 0) << "no hint, no completion: " << gone.out;

    const ProgramResult rec = RunTool("record 1001 --strokes " + kContent + "/strokes/1001.json --content " +
                               content);
    EXPECT_EQ(rec.exitCode, 0) << rec.out;
    EXPECT_NE(rec.out.find("level 1001 solved"), std::string::npos) << rec.out;
    EXPECT_TRUE(fs::exists(content + "/solutions/1001.json"));

    const ProgramResult back = RunTool("verify 1001 --content " + content);
    EXPECT_EQ(back.exitCode, 0) << back.out;
    fs::remove_all(dir);
}

}  // namespace
