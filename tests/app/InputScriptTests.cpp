// Scripted input: the script format, and a whole walk through the screens played by a script
// on the real program, headless, then a second start on the same data folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "app/ScriptedInput.h"
#include "engine/platform/Preferences.h"
#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

TEST(InputScript, ReadsEveryKindOfStepInTimeOrder) {
    std::vector<ScriptedInput::Step> steps;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Parse(R"([
        {"at": 5, "key": "Escape"},
        {"at": 1.5, "tap": "stages"},
        {"at": 2, "tap": [540, 960]},
        {"at": 3, "drag": [[500, 900], [100, 900]], "seconds": 0.5},
        {"at": 4, "drag": [[20, 56], "play"], "units": "field"},
        {"at": 6, "screenshot": "a.png"},
        {"at": 6.5, "state": "a.json"},
        {"at": 7, "quit": true}])",
                                     &steps, &error))
        << error;
    ASSERT_EQ(steps.size(), 8u);
    using K = ScriptedInput::Step::Kind;
    const K kinds[] = {K::Tap, K::Tap, K::Drag, K::Drag, K::Key, K::Screenshot, K::State, K::Quit};
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].kind, kinds[i]) << i;
    EXPECT_EQ(std::get<std::string>(steps[0].points[0].where), "stages");
    EXPECT_FLOAT_EQ(steps[2].seconds, 0.5f);
    EXPECT_FLOAT_EQ(steps[3].seconds, 0.3f);
    EXPECT_TRUE(steps[3].fieldUnits);
    EXPECT_EQ(std::get<std::string>(steps[3].points[1].where), "play");
    EXPECT_EQ(steps[4].keyCode, ScriptedInput::KeyCode("Escape"));
    EXPECT_EQ(steps[6].file, "a.json");
    // Wrapped in an object too.
    ASSERT_TRUE(ScriptedInput::Parse(R"({"steps": [{"at": 1, "quit": true}]})", &steps, &error));
    EXPECT_EQ(steps.size(), 1u);
}

TEST(InputScript, MalformedStepsAreNamed) {
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {"not json", "not valid JSON"},
        {R"({"at": 1})", "array of steps"},
        {R"([{"tap": "play"}])", "step 1: needs \"at\""},
        {R"([{"at": -1, "tap": "play"}])", "step 1: needs \"at\""},
        {R"([{"at": 1, "tap": "play"}, {"at": 2}])", "step 2: needs one of"},
        {R"([{"at": 1, "drag": [[1, 2]]}])", "two or more points"},
        {R"([{"at": 1, "tap": [1]}])", "\"tap\" takes"},
        {R"([{"at": 1, "key": "F5"}])", "\"Escape\" or \"Back\""},
        {R"([{"at": 1, "tap": "play", "seconds": 0}])", "positive number"},
        {R"([{"at": 1, "tap": "play", "units": "inches"}])", "\"units\""},
        {R"([{"at": 1, "state": 3}])", "\"state\" takes a file name"},
        // A time no run reaches once made a run wait for ever.
        {R"([{"at": 1e30, "tap": "play"}])", "step 1: needs \"at\""},
        {R"([{"at": 1e400, "tap": "play"}])", "not valid JSON"},
        {R"([{"at": 86401, "tap": "play"}])", "from 0 to 86400"},
        {R"([{"at": 1, "drag": [[1, 2], [3, 4]], "seconds": 1e300}])", "positive number up to"},
        {R"([{"at": 1, "drag": [[1, 2], [3, 4]], "seconds": -1e30}])", "positive number"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptedInput::Step> steps;
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.json, &steps, &error)) << c.json;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.json << " -> " << error;
    }
}

// A script nested 300 000 deep once crashed the run in a recursive copy.
TEST(InputScript, DeeplyNestedScriptsAreRefusedWithAMessage) {
    const int depth = 300000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    const std::string steps = R"({"steps": )" + arrays + "}";
    const std::string stepValue =
        R"([{"at": 1, "tap": )" + std::string(depth, '[') + std::string(depth, ']') + "}]";
    for (const std::string& text : {arrays, steps, stepValue}) {
        std::vector<ScriptedInput::Step> parsed;
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(text, &parsed, &error));
        EXPECT_NE(error.find("nests deeper than 64 levels"), std::string::npos) << error;
    }
    // Quoted brackets are text, not nesting.
    std::vector<ScriptedInput::Step> parsed;
    std::string error;
    EXPECT_TRUE(ScriptedInput::Parse(R"([{"at": 1, "tap": ")" + std::string(1000, '[') + R"("}])",
                                     &parsed, &error))
        << error;
}

// A run in a window once went on for ever past its script; it ends half a second after the
// last step as a headless one does. SDL's offscreen driver gives a real window without a display.
TEST(InputScript, AWindowedRunEndsWithItsScript) {
    const std::string dir = testfolders::NewTempFolder("zandor-window");
    std::ofstream(dir + "/s.json") << R"([{"at": 1, "tap": "settings"}])";
    const ProgramResult r =
        RunCapturing("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen timeout 120 " +
                     std::string(ZANDOR_BINARY_DIR) + "/zandor --data-dir " + dir + "/data --log " +
                     dir + "/log.txt --input " + dir + "/s.json");
    std::ifstream in(dir + "/log.txt");
    const std::string log(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(r.exitCode, 0) << r.out << log;
    EXPECT_NE(log.find("on offscreen"), std::string::npos) << "not a window: " << log;
    EXPECT_NE(log.find("input: tap at 1 s"), std::string::npos) << log;
    fs::remove_all(dir);
}

class Walk : public ::testing::Test {
  protected:
    Walk() { dir_ = testfolders::NewTempFolder("zandor-walk"); }
    ~Walk() override { fs::remove_all(dir_); }

    // Runs the program headless on the walk's data folder with `script`; returns the log.
    ProgramResult Play(const std::string& name, const std::string& script) {
        const std::string scriptFile = dir_ + "/" + name + ".json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the program opens it.
        std::ofstream(scriptFile) << script;
        const std::string log = dir_ + "/" + name + ".log";
        ProgramResult r =
            RunCapturing(std::string(ZANDOR_BINARY_DIR) + "/zandor --headless --data-dir " + dir_ +
                         "/data --log " + log + " --input " + scriptFile);
        std::ifstream in(log);
        // The log file's text replaces the captured output; the exit code stays that of the run.
        r.out = std::string(std::istreambuf_iterator<char>(in), {});
        return r;
    }
    // Opens the file anew on each call, so it sees what the last finished run left on disk. The
    // result is -200 when the file cannot be opened, and -100 is the fallback for the key, so
    // neither can pass for an expected value.
    int Pref(const std::string& key) {
        auto prefs = engine::Preferences::Open(dir_ + "/data/" + engine::Preferences::kFileName);
        return prefs ? prefs->GetInt(key, -100) : -200;
    }
    std::string dir_;
};

// The state lines the log shows between one input step and the next.
std::vector<std::string> StatesPerStep(const std::string& log) {
    // The first entry collects states logged before any input. For example, "screen state:
    // mainView", "input: ..." and "screen state: gameView" on three lines give {"mainView ",
    // "gameView "}.
    std::vector<std::string> out(1);
    size_t pos = 0;
    while (pos < log.size()) {
        size_t end = log.find('\n', pos);
        // A last line without a newline still counts, and pos then passes the end and stops the
        // loop.
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(pos, end - pos);
        if (line.rfind("input: ", 0) == 0) out.emplace_back();
        // 14 is the length of the "screen state: " prefix.
        if (line.rfind("screen state: ", 0) == 0) out.back() += line.substr(14) + " ";
        if (line.rfind("level completed", 0) == 0) out.back() += "(completed) ";
        pos = end + 1;
    }
    return out;
}

TEST_F(Walk, TitlePlayDigContinueHomeSettingsSoundOffBackQuitThenProgressIsKept) {
    std::ifstream in(std::string(ZANDOR_FIXTURES_DIR) + "/input/walk.json");
    const std::string script(std::istreambuf_iterator<char>(in), {});
    const ProgramResult first = Play("walk", script);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    const std::vector<std::string> states = StatesPerStep(first.out);
    const std::vector<std::string> want = {
        "mainView ",                        // start-up: the title
        "gameView ",                        // tap play: level 1000
        "(completed) levelCompletedView ",  // dig from the ball to the basket
        "gameView ",                        // continue: level 1001
        "mainView ",                        // back: home
        "settingsView ",                    // settings
        "",                                 // sound off
        "mainView ",                        // back: the panel closes
        "",                                 // Escape on the title: quit
    };
    // Comparing whole vectors also catches an extra state or input line: one start-up entry plus
    // eight input steps make nine.
    EXPECT_EQ(states, want) << first.out;
    EXPECT_NE(first.out.find("LevelCompleted:1000 firstTime:True"), std::string::npos);
    EXPECT_NE(first.out.find("setupLevel:1001"), std::string::npos);
    EXPECT_NE(first.out.find("Back button tapped"), std::string::npos);
    EXPECT_NE(first.out.find("back on the title screen: leaving the game"), std::string::npos);
    EXPECT_EQ(Pref("soundOn"), 0);
    EXPECT_EQ(Pref("musicOn"), 1);
    EXPECT_EQ(Pref("level_id"), 1001);
    EXPECT_EQ(Pref("score"), 1);
    EXPECT_EQ(Pref("keyMaxLevel"), 2);

    // Again on the same folder: play resumes at level 1001 and sound stays off.
    const ProgramResult second = Play("again", R"([{"at": 1, "tap": "play"},
                                                    {"at": 2, "quit": true}])");
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_NE(second.out.find("setupLevel:1001"), std::string::npos) << second.out;
    // Finding level 1001 alone would not rule out that level 1000 was set up first.
    EXPECT_EQ(second.out.find("setupLevel:1000"), std::string::npos) << second.out;
    EXPECT_EQ(Pref("soundOn"), 0);
    EXPECT_EQ(Pref("score"), 1);
}

// Nothing taps play before 0.5 seconds, so the title is still up when the script asks for
// "continue". The exit code 3 is distinct from the 0 of a finished walk.
TEST_F(Walk, AButtonThatIsNotOnScreenFailsTheRun) {
    const ProgramResult r = Play("missing", R"([{"at": 0.5, "tap": "continue"}])");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.out.find("input: no button named \"continue\""), std::string::npos) << r.out;
}

}  // namespace
