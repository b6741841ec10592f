// The level tool run from the command line, as CI and a level designer run it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../TempFolder.h"
#include "engine/render/Render.h"
#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

ProgramResult RunTool(const std::string& args) {
    return RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor-levels " + args);
}

const std::string kContent = ZANDOR_SOURCE_DIR "/content";
// Every level of the fixture catalogue is one ball straight above its basket.
const std::string kFixtureContent = ZANDOR_FIXTURES_DIR "/content";

// A scratch copy of a content folder, removed at the end of the test; one without themes
// gets the shipped ones, since no game starts without them.
class ContentCopy {
  public:
    explicit ContentCopy(const std::string& from) {
        dir_ = testfolders::NewTempFolder("zandor-tool");
        fs::copy(from, content(), fs::copy_options::recursive);
        if (!fs::exists(content() + "/themes"))
            fs::copy(kContent + "/themes", content() + "/themes", fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(dir_); }
    std::string dir() const { return dir_; }
    std::string content() const { return dir_ + "/content"; }

  private:
    std::string dir_;
};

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
    const std::string dir = testfolders::NewTempFolder("zandor-tool");
    const std::string content = dir + "/content";
    fs::copy(kContent, content, fs::copy_options::recursive);
    fs::remove(content + "/solutions/1001.json");

    const ProgramResult gone = RunTool("verify 1001 --content " + content);
    EXPECT_NE(gone.exitCode, 0) << "no hint, no completion: " << gone.out;

    const ProgramResult rec =
        RunTool("record 1001 --strokes " + kContent + "/strokes/1001.json --content " + content);
    EXPECT_EQ(rec.exitCode, 0) << rec.out;
    EXPECT_NE(rec.out.find("level 1001 solved"), std::string::npos) << rec.out;
    EXPECT_TRUE(fs::exists(content + "/solutions/1001.json"));

    const ProgramResult back = RunTool("verify 1001 --content " + content);
    EXPECT_EQ(back.exitCode, 0) << back.out;
    fs::remove_all(dir);
}

// build-db once renamed its database over whatever lay at OUT, a device node included (as
// root it replaced /dev/full), and crashed on deeply nested content.
TEST(LevelTool, BuildDbRefusesAnOutputThatIsNoFileAndContentNestedTooDeeply) {
    ContentCopy copy(kFixtureContent);
    const std::string fifo = copy.dir() + "/fifo.db";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(copy.dir() + "/folder.db");
    for (const std::string& out : {fifo, copy.dir() + "/folder.db"}) {
        const ProgramResult r = RunTool("build-db " + out + " --content " + copy.content());
        EXPECT_NE(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find("refusing to write the database over " + out), std::string::npos)
            << r.out;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(copy.dir() + "/folder.db"));

    std::ofstream(copy.content() + "/stages.json", std::ios::trunc)
        << std::string(300000, '[') << std::string(300000, ']');
    const ProgramResult deep =
        RunTool("build-db " + copy.dir() + "/out.db --content " + copy.content());
    EXPECT_EQ(deep.exitCode, 1) << deep.out;
    EXPECT_NE(deep.out.find("nested deeper than 64 levels"), std::string::npos) << deep.out;
}

TEST(LevelTool, NaiveDigFailsTheRunOnlyForALevelBeyondTheFirstStage) {
    struct Case {
        std::string args;
        int exitCode;
        std::string line;
    };
    const ContentCopy fixture(kFixtureContent);
    const std::string fixtureContent = fixture.content();
    const Case cases[] = {
        {"naive 1000 --content " + fixtureContent, 0,
         "level 1000 (stage 1): solved by the naive dig\n"},
        {"naive 1000 2000 --content " + fixtureContent, 1,
         "level 2000 (stage 2): solved by the naive dig  <- must not be\n"},
        // A wall across the straight line.
        {"naive 1002 --content " + kContent, 0, "level 1002 (stage 1): not solved\n"},
        {"naive --stage 3 --content " + fixtureContent, 1, "3 levels played naively"},
        // No game starts without themes: that is an error, not a level the dig failed.
        {"naive 1000 --content " + kFixtureContent, 1, "could not load the theme pack"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = RunTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(LevelTool, ScreenSizeAndStageAreCheckedBeforeAnythingRuns) {
    for (const char* args :
         {"verify --size 1080", "verify --size 0x1920", "verify --size x", "naive --size 1080x",
          "verify --stage 0", "sheet --all x.png", "sheet", "record --all 1001", "verify x.png"}) {
        const ProgramResult r = RunTool(std::string(args) + " --content " + kContent);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
    }
    const ProgramResult none = RunTool("verify --stage 99 --content " + kContent);
    EXPECT_EQ(none.exitCode, 1) << none.out;
    EXPECT_NE(none.out.find("stage 99 has no live level"), std::string::npos) << none.out;
}

TEST(LevelTool, VerifyOnATallScreenReplaysTheHintsThere) {
    const ProgramResult r = RunTool("verify --stage 1 --size 1080x2340 --content " + kContent);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(" levels verified, 0 failed (at 1080x2340)"), std::string::npos) << r.out;
}

TEST(LevelTool, RecordAllRecordsEveryLevelWithStrokesAndOnlyThose) {
    ContentCopy copy(kContent);
    const std::string c = copy.content();
    for (const auto& e : fs::directory_iterator(c + "/strokes"))
        if (e.path().stem() != "1000" && e.path().stem() != "1003") fs::remove(e.path());
    fs::remove(c + "/solutions/1000.json");
    fs::remove(c + "/solutions/1003.json");
    const auto untouched = fs::last_write_time(c + "/solutions/1001.json");

    const ProgramResult rec = RunTool("record --all --content " + c);
    EXPECT_EQ(rec.exitCode, 0) << rec.out;
    EXPECT_NE(rec.out.find("2 levels recorded, 0 failed"), std::string::npos) << rec.out;
    EXPECT_EQ(fs::last_write_time(c + "/solutions/1001.json"), untouched);
    const ProgramResult back = RunTool("verify 1000 1003 --content " + c);
    EXPECT_EQ(back.exitCode, 0) << back.out;

    // --check plays them and writes nothing.
    const auto recorded = fs::last_write_time(c + "/solutions/1000.json");
    const ProgramResult check = RunTool("record --all --check --content " + c);
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("2 levels checked, 0 failed"), std::string::npos) << check.out;
    EXPECT_EQ(fs::last_write_time(c + "/solutions/1000.json"), recorded);

    // A level whose strokes no longer solve it fails the run and says which.
    std::ofstream(c + "/strokes/1003.json") << R"({"strokes": [{"points": [[10, 56], [10, 50]]}],
                                                  "timeout": 2})";
    const ProgramResult bad = RunTool("record --all --content " + c);
    EXPECT_EQ(bad.exitCode, 1) << bad.out;
    EXPECT_NE(bad.out.find("level 1003: "), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("2 levels recorded, 1 failed"), std::string::npos) << bad.out;
    const ProgramResult badCheck = RunTool("record --all --check --content " + c);
    EXPECT_EQ(badCheck.exitCode, 1) << badCheck.out;
    EXPECT_NE(badCheck.out.find("2 levels checked, 1 failed"), std::string::npos) << badCheck.out;
}

// The fixture catalogue has live stages 1 (3 live levels), 2 (2), 3 (3) and 5 (2): four rows
// of three cells, each a 540x960 screen shrunk by half under a label strip.
TEST(LevelTool, SheetDrawsEveryLiveLevelInARowPerStage) {
    ContentCopy copy(kFixtureContent);
    // Each fixture level is the shipped level 1000's shape, so its hint solves them all.
    std::ifstream in(kContent + "/solutions/1000.json");
    const std::string hint((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "\"level_id\": 1000";
    ASSERT_NE(hint.find(key), std::string::npos);
    for (const auto& e : fs::directory_iterator(copy.content() + "/levels")) {
        std::string text = hint;
        text.replace(text.find(key), key.size(), "\"level_id\": " + e.path().stem().string());
        std::ofstream(copy.content() + "/solutions/" + e.path().filename().string()) << text;
    }
    for (const bool solved : {false, true}) {
        const std::string png = copy.dir() + (solved ? "/solved.png" : "/first.png");
        const ProgramResult r =
            RunTool("sheet " + png + " --content " + copy.content() + (solved ? " --solved" : ""));
        if (r.out.find("no OpenGL ES 3 context") != std::string::npos)
            GTEST_SKIP() << "no GL here: " << r.out;
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find("drew 10 levels"), std::string::npos) << r.out;
        const auto tex = engine::Texture::LoadPNG(png);
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->width(), 6 + 3 * (270 + 6));
        EXPECT_EQ(tex->height(), 6 + 4 * (480 + 34 + 6));
        const auto& px = tex->pixels();
        auto paper = [&](int x, int y) {
            const size_t i = (static_cast<size_t>(y) * tex->width() + x) * 4;
            return px[i] == 34 && px[i + 1] == 36 && px[i + 2] == 42;
        };
        // A drawn level in the first cell of the first row; the third cell of the stage-2 row
        // (stage 2 has two levels) is left empty.
        EXPECT_FALSE(paper(6 + 135, 6 + 34 + 300));
        const int row2 = 6 + (480 + 34 + 6);
        EXPECT_TRUE(paper(6 + 2 * 276 + 135, row2 + 34 + 300));
        EXPECT_FALSE(paper(6 + 276 + 135, row2 + 34 + 300));
    }
}

// Pegs are studs facing the player: drawn at the field's edges as in its middle, each reads as
// a small round dot, not as a rod leaning away from the screen's centre.
TEST(LevelTool, PegsReadAsRoundStudsAcrossTheField) {
    ContentCopy copy(kContent);
    const float pegX[] = {4, 20, 36};
    std::ofstream(copy.content() + "/levels/1000.json") << R"({"id": 1000, "stage_id": 1,
      "sort_order": 0, "state": 2, "last_change": "2026-12-24 00:00:00", "leveldata": {
      "ballItems": [{"ballColor": 0, "startPos": {"x": 20, "y": 58}, "basketPos": {"x": 20, "y": 10}}],
      "obstacles": [
        {"type": 6, "pos": {"x": 20, "y": 37}, "height": 0, "length": 34, "rotation": 0, "radius": 6},
        {"type": 5, "pos": {"x": 4, "y": 37}, "height": 0, "length": 6, "rotation": 0, "radius": 3},
        {"type": 5, "pos": {"x": 20, "y": 37}, "height": 0, "length": 6, "rotation": 0, "radius": 3},
        {"type": 5, "pos": {"x": 36, "y": 37}, "height": 0, "length": 6, "rotation": 0, "radius": 3}],
      "solution": {"sectionList": []}, "level_id": 1000}})";
    const std::string png = copy.dir() + "/pegs.png";
    const ProgramResult r = RunTool("sheet " + png + " 1000 --content " + copy.content());
    if (r.out.find("no OpenGL ES 3 context") != std::string::npos)
        GTEST_SKIP() << "no GL here: " << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto tex = engine::Texture::LoadPNG(png);
    ASSERT_TRUE(tex);
    const auto& px = tex->pixels();
    // The one cell: a 540x960 screen halved, below the label strip; 9:16 shows 71.1 units.
    const int cellX = 6, cellY = 6 + 34, cellW = 270, cellH = 480;
    for (float wx : pegX) {
        const int cx = cellX + static_cast<int>(wx / 40 * cellW);
        const int cy = cellY + static_cast<int>((71.1f - 37) / 71.1f * cellH);
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1, count = 0;
        for (int y = cy - 20; y <= cy + 20; ++y)
            for (int x = std::max(cellX, cx - 20); x <= std::min(cellX + cellW - 1, cx + 20); ++x) {
                const size_t i = (static_cast<size_t>(y) * tex->width() + x) * 4;
                const int red = px[i], green = px[i + 1], blue = px[i + 2];
                // Slate: darker than the channel behind it, bluish grey, unlike the sand.
                if (red + green + blue > 3 * 150 || blue < red) continue;
                ++count;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        ASSERT_GT(count, 15) << "no peg drawn at x " << wx;
        const int w = maxX - minX + 1, h = maxY - minY + 1;
        EXPECT_LE(w, 15) << "peg at x " << wx << " is " << w << " wide";
        EXPECT_LE(h, 15) << "peg at x " << wx << " is " << h << " tall";
        EXPECT_LE(std::abs(w - h), 4) << "peg at x " << wx << " is " << w << "x" << h;
    }
}

}  // namespace

namespace {

// A level of content/ travels out as a share code and back in as a new level of another stage,
// whose recorded hint then verifies; a bad code writes nothing.
TEST(LevelTool, ExportAndImportMoveALevelThroughAShareCode) {
    const ContentCopy copy(kContent);
    const ProgramResult out = RunTool("export 1000 --content " + copy.content());
    ASSERT_EQ(out.exitCode, 0) << out.out;
    const std::string code = out.out.substr(0, out.out.find('\n'));
    ASSERT_GT(code.size(), 100u) << out.out;
    std::ofstream(copy.dir() + "/level.code") << code << "\n";

    const ProgramResult in = RunTool("import " + copy.dir() + "/level.code --id 1999 --stage 2 " +
                                     "--content " + copy.content());
    ASSERT_EQ(in.exitCode, 0) << in.out;
    ASSERT_TRUE(fs::exists(copy.content() + "/levels/1999.json"));
    ASSERT_TRUE(fs::exists(copy.content() + "/solutions/1999.json"));
    std::ifstream level(copy.content() + "/levels/1999.json");
    const std::string text((std::istreambuf_iterator<char>(level)), {});
    EXPECT_NE(text.find("\"stage_id\": 2"), std::string::npos) << text;
    const ProgramResult verify = RunTool("verify 1999 --content " + copy.content());
    EXPECT_EQ(verify.exitCode, 0) << verify.out;

    // Taken again, or damaged: refused, and no file is written.
    EXPECT_EQ(
        RunTool("import " + code + " --id 1999 --stage 2 --content " + copy.content()).exitCode, 1);
    std::string damaged = code;
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
    const ProgramResult bad =
        RunTool("import " + damaged + " --id 1998 --stage 2 --content " + copy.content());
    EXPECT_EQ(bad.exitCode, 1) << bad.out;
    EXPECT_NE(bad.out.find("damaged"), std::string::npos) << bad.out;
    EXPECT_FALSE(fs::exists(copy.content() + "/levels/1998.json"));
    EXPECT_FALSE(fs::exists(copy.content() + "/solutions/1998.json"));
}

}  // namespace
