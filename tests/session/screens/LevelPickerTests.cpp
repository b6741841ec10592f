// The launcher scene: its start step, the slider's preference writes and the buttons that ask
// for the main scene.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Text.h"
#include "session/LauncherSession.h"
#include "tests/session/play/GameTestSupport.h"
#include "ui/launcher/LevelPicker.h"

namespace {

// Each test gets its own temporary folder, so its store starts empty. Open comes first: it seeds
// the store and creates the launcher; the test then drives the picker and checks what reached the
// shared preferences or Application.
class LauncherTest : public ::testing::Test {
  protected:
    void Open(int storedLevel) {
        SessionOptions o;
        o.dataDir = tmp_.path() + "/data";
        // A store on file: the launcher opens it again as the program would.
        std::string error;
        ASSERT_TRUE(GameSession::PreparePlatform(o, &error)) << error;
        // Written before Create because the picker's start step reads it. Zero stores no key, so
        // Open(0) covers a first start, where the label falls back to level 1.
        if (storedLevel > 0) engine::Preferences::Shared().SetInt("level", storedLevel);
        launcher = LauncherSession::Create(o, &error);
        ASSERT_TRUE(launcher) << error;
    }
    engine::Preferences& prefs() { return engine::Preferences::Shared(); }
    // The scene request is held by Application, not by the launcher, so one left by a button tap
    // could outlive the test; it is taken and dropped here.
    void TearDown() override {
        launcher.reset();
        (void)engine::Application::TakeSceneRequest();
    }
    // Declared before launcher, so the folder is destroyed after it.
    testfolders::TempFolder tmp_{"zandor-game"};
    std::unique_ptr<LauncherSession> launcher;
};

TEST_F(LauncherTest, StartShowsTheStoredLevelAndTheVersionWithoutWriting) {
    engine::LogCapture log;
    Open(7);
    LevelPicker& p = launcher->picker();
    EXPECT_TRUE(log.Contains("LevelPicker Start"));
    EXPECT_FLOAT_EQ(p.slider->value(), 7);
    EXPECT_FLOAT_EQ(p.slider->minValue, 1);
    EXPECT_FLOAT_EQ(p.slider->maxValue, 20);
    // The start step writes a capital L and a slider change a small one, so the text also shows
    // which of them set the label.
    EXPECT_EQ(p.label->text, "Level 7");
    EXPECT_FLOAT_EQ(p.successRatio, 0.6f);
    EXPECT_EQ(p.versionLabel->text, "Zandor v" + engine::Application::version());
    EXPECT_FALSE(prefs().HasKey("RankLevel"));
}

TEST_F(LauncherTest, SliderWritesTheLevelAndResetsTheRanksOnlyAtOne) {
    Open(0);
    LevelPicker& p = launcher->picker();
    EXPECT_EQ(p.label->text, "Level 1");
    p.slider->SetValue(5);
    EXPECT_EQ(prefs().GetInt("level", 0), 5);
    EXPECT_EQ(p.label->text, "level 5");
    for (const char* key : {"successRatio", "RankLevel", "RankScore", "stageIndex"})
        EXPECT_FALSE(prefs().HasKey(key)) << key;

    // Non-zero values beforehand make each reset visible.
    prefs().SetInt("RankLevel", 9);
    prefs().SetInt("RankScore", 40);
    prefs().SetInt("stageIndex", 3);
    prefs().SetFloat("successRatio", 0.9f);
    p.successRatio = 0.9f;
    p.slider->SetValue(1);
    EXPECT_EQ(prefs().GetInt("level", 0), 1);
    EXPECT_EQ(p.label->text, "level 1");
    EXPECT_FLOAT_EQ(p.successRatio, 0.6f);
    EXPECT_FLOAT_EQ(prefs().GetFloat("successRatio", 0), 0.6f);
    // The fallback of -1 tells a key stored as 0 from one that is missing.
    for (const char* key : {"RankLevel", "RankScore", "stageIndex"})
        EXPECT_EQ(prefs().GetInt(key, -1), 0) << key;
}

TEST_F(LauncherTest, PlayAndVideoAskForTheMainScene) {
    Open(3);
    EXPECT_EQ(engine::Application::TakeSceneRequest(), "");
    launcher->picker().PlayButtonTapped();
    EXPECT_EQ(engine::Application::TakeSceneRequest(), "Main");
    EXPECT_FALSE(prefs().HasKey("videoRecording"));
    launcher->picker().VideoButtonTapped();
    EXPECT_EQ(engine::Application::TakeSceneRequest(), "Main");
    EXPECT_EQ(prefs().GetInt("videoRecording", 0), 1);
}

}  // namespace
