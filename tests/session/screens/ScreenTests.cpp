// The screens on the real game, headless: the state machine and its back paths, the level
// plate, the level-complete panel, settings, the skip button and the heavy buttons.
#include <gtest/gtest.h>

#include <functional>

#include "actors/BallScript.h"
#include "actors/HeavyButtonScript.h"
#include "ads/ShellSeams.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "support/GameSettings.h"
#include "support/PrefabManager.h"
#include "support/SafeZone.h"
#include "tests/session/play/GameTestSupport.h"
#include "ui/AlertView.h"
#include "ui/GameView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelPlateScript.h"
#include "ui/MainView.h"
#include "ui/PlayAidViews.h"
#include "ui/SettingsView.h"
#include "ui/SkipButton.h"
#include "ui/StageView.h"
#include "ui/UIArt.h"

namespace {

using engine::Vec2;

// Fixture behind the TEST_F cases of this file. It reads the state machine and the audio log
// through static members and singletons, so its helpers give meaningful answers once StartGame()
// has built a session.
class ScreenTest : public gametest::GameFixture {
  protected:
    GameState State() const { return UIManager::state_; }
    // The cast is unchecked: it holds as long as the installed backend is a NullAudio. That type
    // keeps the list of played clips which Played() counts and ClearPlayed() empties.
    engine::NullAudio& Audio() { return static_cast<engine::NullAudio&>(engine::Audio::backend()); }
    // Counts the clip over the whole recorded list, so a test that wants the plays of one moment
    // must call ClearPlayed() first. Each comparison adds 0 or 1.
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& p : Audio().played()) n += p.clip == clip;
        return n;
    }
    // The last level of the catalogue that play can reach from level 1000 in running order.
    int LastReachableLevel() {
        // Follows the running order link by link until the lookup returns 0, which means there is
        // no next level. The loop relies on the order having an end; if 1000 has no successor, the
        // result is 1000 itself.
        int id = 1000;
        while (int next = gm().localDB->FindNextLevelIDInStage(id, true)) id = next;
        return id;
    }
};

// Serves both as the expected row of a table and as the snapshot that Views() takes. Both sides
// fill it by position, so a change in the order of the fields must be made in the tables and in
// Views() alike.
struct Visible {
    bool main, game, stage, settings;
};

Visible Views() {
    return {MainView::instance->isShown(), GameView::instance->isShown(),
            StageView::instance->isShown(), SettingsView::instance->isShown()};
}

// The rows run one after another in a single session, so their order is part of the test: what is
// shown and where back leads depend on the state before. Settings opened over the stages keep both
// the title and the stages visible, while settings opened over play keep the game view.
TEST_F(ScreenTest, EachStateShowsItsViewsAndARepeatChangesNothing) {
    StartGame();
    struct Case {
        GameState to;
        Visible views;
        bool paused;
        // Expected backState after the move. Opening settings does not make settings the back
        // target: the third row still has stageView from the row before it, and the sixth has
        // mainView from play.
        GameState back;
    } cases[] = {
        {GameState::mainView, {true, false, false, false}, false, GameState::mainView},
        {GameState::stageView, {true, false, true, false}, true, GameState::stageView},
        {GameState::settingsView, {true, false, true, true}, true, GameState::stageView},
        {GameState::mainView, {true, false, false, false}, false, GameState::mainView},
        {GameState::gameView, {false, true, false, false}, false, GameState::mainView},
        {GameState::settingsView, {false, true, false, true}, true, GameState::mainView},
        {GameState::shopView, {false, true, false, true}, true, GameState::mainView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UIManager::StateName(c.to));
        UIManager::StateDidChange_(c.to);
        // Capture starts between the two calls, so what the real change logs is left out and an
        // empty text proves that the repeat did nothing.
        engine::LogCapture log;
        const int built = gm().inPlay.lastLevel_id;
        UIManager::StateDidChange_(c.to);  // the repeat is ignored
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(gm().inPlay.lastLevel_id, built);
        EXPECT_EQ(State(), c.to);
        const Visible v = Views();
        EXPECT_EQ(v.main, c.views.main);
        EXPECT_EQ(v.game, c.views.game);
        EXPECT_EQ(v.stage, c.views.stage);
        EXPECT_EQ(v.settings, c.views.settings);
        EXPECT_EQ(gm().physicsPaused, c.paused);
        EXPECT_EQ(ui().backState, c.back);
    }
}

// Level ids and running numbers are different things: 1002 is played as the fifth level, not the
// third. Play has to look the number up from the stored id.
TEST_F(ScreenTest, PlayResumesTheStoredLevelUnderItsRunningNumber) {
    StartGame();
    gm().playerData->EnterNewLevel(1002);  // as a previous run left it; the fifth of stage 1
    // Deliberately not the number of 1002, so the 5 checked below can only come from
    // PlayButtonTapped() working it out again.
    gm().inPlay._CurrentLevelPlay = 1;
    gm().PlayButtonTapped();
    EXPECT_EQ(gm().inPlay.lastLevel_id, 1002);
    EXPECT_EQ(gm().inPlay._CurrentLevelPlay, 5);
    EXPECT_EQ(GameView::instance->levelPlate->levelLabel->text, "Level 1-5");
}

TEST_F(ScreenTest, ALevelHasOneNameEverywhereAndSkipRenamesIt) {
    StartGame();
    LocalDB& db = *gm().localDB;
    const int first = db.GetStageLevels(1).front().id;
    const int next = db.FindNextLevelIDInStage(first, true);
    // The lookup gives 0 when no level follows; the skip below would then have nowhere to go.
    ASSERT_GT(next, 0);
    ui().LevelCellTapped(first);
    session->Frame();
    EXPECT_EQ(GameView::instance->levelLabel->text, "Level 1-1");
    EXPECT_EQ(GameView::instance->levelPlate->levelLabel->text, "Level 1-1");
    // Skip builds the next level inside the game view: the bar follows it.
    gm().SkipLevel();
    session->Frame();
    ASSERT_EQ(gm().playerData->level_id, next);
    EXPECT_EQ(GameView::instance->levelLabel->text, "Level 1-2");
    EXPECT_EQ(GameView::instance->levelPlate->levelLabel->text, "Level 1-2");
    EXPECT_TRUE(GameView::instance->levelPlate->isShowing) << "the plate greets the new level";
    // The new level has its own offer of a skip: two restarts bring it again.
    session->RunSeconds(1);
    // Makes sure no button is left over from the skipped level, since one still showing would make
    // the check after the two restarts pass without a new offer.
    ASSERT_FALSE(ui().IsSkipButtonShowing());
    for (int k = 0; k < 2; ++k) GameView::instance->restartButton->onClick.Invoke();
    // A tenth of a second is enough because isShowing turns true when the slide starts, not when
    // the button has arrived.
    session->RunSeconds(0.1f);
    EXPECT_TRUE(ui().IsSkipButtonShowing());
    ui().LevelCompleted(next, true);
    EXPECT_EQ(LevelCompleteView::instance->levelText->text, "Level 1-2");
    EXPECT_EQ(gm().inPlay._CurrentLevelPlay, 2) << "its running number follows it too";
}

// The second tap finds the state already at settingsView and is dropped as a repeat. One pause
// line and one state line in the log show that the actions of the change did not run twice.
TEST_F(ScreenTest, SettingsButtonTwiceRunsItsActionsOnce) {
    StartGame();
    engine::LogCapture log;
    MainView::instance->SettingsButtonTapped();
    MainView::instance->SettingsButtonTapped();
    EXPECT_EQ(log.Count("Pause Physics"), 1);
    EXPECT_EQ(log.Count("screen state: settingsView"), 1);
}

// The three ways in share one session, so each row starts from where the previous one went back
// to. The start-up row has to stay first, as it covers play before any navigation button was
// tapped.
TEST_F(ScreenTest, BackFromTheCompletedLevelFollowsWherePlayWasEntered) {
    StartGame();
    struct Case {
        const char* how;
        std::function<void()> enter;
        GameState back;
    } cases[] = {
        {"right after start-up", [&] { gm().PlayButtonTapped(); }, GameState::mainView},
        {"from the title",
         [&] {
             MainView::instance->HomeButtonTapped();
             gm().PlayButtonTapped();
         },
         GameState::mainView},
        {"from the stages",
         [&] {
             MainView::instance->StageButtonTapped();
             ui().LevelCellTapped(1001);
         },
         GameState::stageView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.enter();
        session->Frame();
        ASSERT_EQ(State(), GameState::gameView);
        ui().LevelCompleted(gm().playerData->level_id, false);
        ASSERT_EQ(State(), GameState::levelCompletedView);
        LevelCompleteView::instance->BackButtonTapped();
        EXPECT_EQ(State(), c.back);
        EXPECT_FALSE(LevelCompleteView::instance->isShown());
    }
}

// Home after a first solve makes two moves: 1000 advances to 1001, which becomes the player's
// stored level, and then the title builds its own level 1177. Afterwards level_id and lastLevel_id
// differ on purpose: the first says where play resumes, the second what stands in the scene.
TEST_F(ScreenTest, HomeAfterASolveGoesOnToTheNextLevelThenShowsTheTitle) {
    StartGame();
    ui().LevelCellTapped(1000);
    session->Frame();
    ui().LevelCompleted(1000, true);
    engine::LogCapture log;
    LevelCompleteView::instance->HomeButtonTapped();
    // The next level is built on the way (and play resumes there), then the title's level.
    EXPECT_TRUE(log.Contains("setupLevel:1001"));
    // Compares positions in the log text. If the gameView line were absent, find() would return
    // npos, the largest value, and the comparison would fail as it should.
    EXPECT_LT(log.Text().find("screen state: gameView"), log.Text().find("setupLevel:1177"));
    EXPECT_EQ(gm().playerData->level_id, 1001);
    EXPECT_EQ(gm().inPlay.lastLevel_id, gm().mainMenuLevelID);
    EXPECT_EQ(State(), GameState::mainView);
    EXPECT_EQ(log.Count("screen state: mainView"), 1);
}

// Every way into a level builds it once: the state change into the game view finds the
// level the entry has just built and does not build it again.
TEST_F(ScreenTest, EveryEntryIntoALevelBuildsItOnce) {
    // One way into a level. The loop calls before, then level, then enter; level is a function
    // because its answer depends on what before has left in the scene.
    struct Case {
        const char* entry;
        std::function<void()> before;  // where the player is when the entry happens
        std::function<void()> enter;
        std::function<int()> level;  // the level it enters, asked before it happens
    };
    // Looks from the level now built, so it must be called before the entry; afterwards it would
    // name the level after the expected one.
    auto next = [this] {
        return gm().localDB->FindNextLevelIDInStage(gm().inPlay.lastLevel_id, true);
    };
    auto same = [this] { return gm().inPlay.lastLevel_id; };
    // The inner lambda copies id, so it stays valid after fixed() has returned.
    auto fixed = [](int id) { return [id] { return id; }; };
    // The rows build on each other: the cell leaves the player at 1002, which is why play on the
    // title is expected to enter 1002 again, and continue, restart and skip go on from there. The
    // table may be made before StartGame() because its lambdas look the game up when they are
    // called.
    const std::vector<Case> cases = {
        {"a level cell", [] { MainView::instance->StageButtonTapped(); },
         [this] { ui().LevelCellTapped(1002); }, fixed(1002)},
        {"play on the title", [this] { UIManager::StateDidChange_(GameState::mainView); },
         [this] { gm().PlayButtonTapped(); }, fixed(1002)},
        {"continue after a solve",
         [] { UIManager::StateDidChange_(GameState::levelCompletedView); },
         [this] { ui().NextLevelTapped(); }, next},
        {"restart", [] {}, [this] { gm().RestartButtonTapped(); }, same},
        {"skip", [] {}, [this] { gm().SkipLevel(); }, next},
    };
    StartGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        c.before();
        const int level = c.level();
        // Taken after before(), since going to the title builds the title's own level and that
        // build must not be counted against the entry.
        const std::int64_t builds = gm().levelBuilds;
        c.enter();
        session->Frame();
        EXPECT_EQ(gm().levelBuilds - builds, 1);
        EXPECT_EQ(State(), GameState::gameView);
        EXPECT_EQ(gm().inPlay.lastLevel_id, level);
        // A second check on building once, made on the scene itself: balls left behind by an
        // earlier build would make this count larger than totalBalls.
        int balls = 0;
        for (engine::GameObject* o : gm().inPlay.levelObjects)
            balls += o->GetComponent<BallScript>() != nullptr;
        EXPECT_EQ(balls, gm().inPlay.totalBalls);
    }
    // The first row opened the stage list; none of the later ways into play may leave it on the
    // screen.
    EXPECT_FALSE(StageView::instance->isShown());
}

// Walks the whole back chain in one session: settings over play, play, title, stages, title again,
// quit. Each key press depends on the state the one before it reached.
TEST_F(ScreenTest, BackKeyTakesTheBackPathOfTheViewInFront) {
    StartGame();
    gm().PlayButtonTapped();
    GameView::instance->SettingsButtonTapped();
    ASSERT_TRUE(SettingsView::instance->isShown());
    const int level = gm().inPlay.lastLevel_id;
    // Starts after the level was built and settings were opened, so any setupLevel line found
    // below comes from closing the settings.
    engine::LogCapture log;
    ui().BackKeyPressed();  // settings close over play: play goes on, the level is not rebuilt
    EXPECT_EQ(State(), GameState::gameView);
    EXPECT_FALSE(SettingsView::instance->isShown());
    EXPECT_FALSE(gm().physicsPaused);
    EXPECT_FALSE(log.Contains("setupLevel"));
    EXPECT_EQ(gm().inPlay.lastLevel_id, level);
    ui().BackKeyPressed();  // play: back to the title
    EXPECT_EQ(State(), GameState::mainView);
    MainView::instance->StageButtonTapped();
    ui().BackKeyPressed();  // stages: home
    EXPECT_EQ(State(), GameState::mainView);
    EXPECT_FALSE(ui().quitRequested);
    ui().BackKeyPressed();  // the title: leave the game, where a program can end itself
    // Compared with canQuit() rather than with true, so the test also holds on a platform where a
    // program cannot end itself: there the flag has to stay false.
    EXPECT_EQ(ui().quitRequested, engine::Application::canQuit());
}

// With no hints left the label offers an ad instead of a number and the video icon appears. Zero
// is tried first and two after it, so the second colour check shows that a positive count does not
// change the red back.
TEST_F(ScreenTest, HintCounterShowsAdInRedAndStaysRed) {
    StartGame();
    ui().UpdateSolutions(0);
    EXPECT_EQ(ui().solutionsLabel->text, "AD");
    EXPECT_EQ(ui().solutionsLabel->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(ui().IconVideoRW->activeSelf());
    ui().UpdateSolutions(2);
    EXPECT_EQ(ui().solutionsLabel->text, "2");
    EXPECT_EQ(ui().solutionsLabel->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_FALSE(ui().IconVideoRW->activeSelf());
}

// The maximum starts at 3 and rises by one when the level played equals it. Running number 1
// leaves it alone, 3 makes it 4 with one report, 2 is below and changes nothing, and 4 makes it 5
// with the second report.
TEST_F(ScreenTest, MaxLevelRisesAndIsReportedOnlyOnTheHighestLevel) {
    StartGame();
    std::vector<std::string> events;
    // The sink holds a reference to the local events vector, so it has to be removed before this
    // test returns.
    Analytics::SetSink([&](const std::string& e, const std::string& p, const std::string& v) {
        events.push_back(e + "/" + p + "=" + v);
    });
    gm().Set_MaxLevelCurrent(3);
    struct Case {
        int play;
        int maxAfter;
        // Number of reports since the start of the test, not for this row alone: 0, 1, 1, 2.
        int events;
    } cases[] = {{1, 3, 0}, {3, 4, 1}, {2, 4, 1}, {4, 5, 2}};
    for (const Case& c : cases) {
        gm().inPlay._CurrentLevelPlay = c.play;
        ui().LevelCompleted(1000, false);
        // Leaves the completed state again. Without this the next LevelCompleted() would ask for
        // the state already current, and a repeated state is ignored.
        UIManager::StateDidChange_(GameState::gameView);
        EXPECT_EQ(gm()._MaxLevelCurrent(), c.maxAfter) << c.play;
        EXPECT_EQ(events.size(), static_cast<size_t>(c.events)) << c.play;
    }
    EXPECT_EQ(events.back(), "Level/Maxlevel=5");
    // Ends the reference to events. The checks above are EXPECTs, which do not return early, so a
    // failed one still lets this line run.
    Analytics::SetSink(nullptr);
}

// The toast needs two things at once: the whole catalogue solved, and this solve being the first
// of its level. The three completions below lack the first, then the second, then neither.
TEST_F(ScreenTest, AllLevelsToastOnlyOnTheFirstSolveThatCompletesTheCatalogue) {
    StartGame();
    const int total = gm().localDB->GetNumberOfStageLevels();
    int last = 0;
    for (const Stage& stage : gm().localDB->GetStages())
        for (const Level& level : gm().localDB->GetStageLevels(stage.id)) {
            last = level.id;
            // Asks for the count anew at each level, so solving stops with exactly one level open
            // even if some were solved already. With a catalogue of 10, it stops at 9. last keeps
            // moving to the end of the catalogue and names the level left open.
            if (gm().localDB->GetNumberOfSolvedLevels() < total - 1)
                gm().localDB->DidSolveLevel(level.id);
        }
    ASSERT_EQ(gm().localDB->GetNumberOfSolvedLevels(), total - 1);
    ui().LevelCompleted(1000, false);  // not all solved yet
    EXPECT_TRUE(ui().toastText.empty());
    UIManager::StateDidChange_(GameState::gameView);
    // DidSolveLevel() returns true for a first solve. The assertion thereby also proves that the
    // level left open is last and not another one.
    const bool first = gm().localDB->DidSolveLevel(last);
    ASSERT_TRUE(first);
    ui().LevelCompleted(last, false);  // all solved, but a repeat solve
    EXPECT_TRUE(ui().toastText.empty());
    UIManager::StateDidChange_(GameState::gameView);
    ui().LevelCompleted(last, true);
    EXPECT_EQ(ui().toastText, "You have completed all levels!");
    session->Frame();
    EXPECT_TRUE(ui().toast->activeSelf());
}

// ---- level plate ----

TEST_F(ScreenTest, PlateShowsTheLevelsNameAndATouchFadesItEarlyOnce) {
    StartGame();
    LevelPlateScript* plate = GameView::instance->levelPlate;
    // Stores the level the player is on; it is the change into the game view on the next line that
    // builds it and starts the plate.
    gm().playerData->EnterNewLevel(1001);
    UIManager::StateDidChange_(GameState::gameView);
    EXPECT_EQ(plate->levelLabel->text, "Level 1-2");
    EXPECT_TRUE(plate->isShowing);
    session->RunSeconds(0.3f);
    // At 0.3 s the plate counts as showing but is still fully transparent, because its fade-in has
    // not begun. This is the moment at which the early touch is tried.
    EXPECT_FLOAT_EQ(plate->opacity(), 0);
    plate->Hide(0.2f);  // before the fade-in: jumps to full and fades over 0.2 s
    EXPECT_FALSE(plate->isShowing);
    session->Frame();
    // The fade must start from full opacity, not from the 0 just checked. One frame into a 0.2 s
    // fade may take off a little, hence 0.85 and not 1.
    EXPECT_GT(plate->opacity(), 0.85f);
    session->RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(plate->opacity(), 0);
    session->RunSeconds(2);  // the show sequence was stopped for good
    EXPECT_FLOAT_EQ(plate->opacity(), 0);

    // A trip to the title and back enters the level again and gives the plate a fresh show, this
    // time left to run by itself.
    UIManager::StateDidChange_(GameState::mainView);
    gm().PlayButtonTapped();
    session->RunSeconds(3.0f);  // the show's own fade-out: a touch no longer restarts it
    const float before = plate->opacity();
    // Both bounds are needed: strictly between 0 and 1 proves that the plate is in the middle of
    // its own fade. At either end the check below would say nothing.
    ASSERT_GT(before, 0);
    ASSERT_LT(before, 1);
    plate->Hide(0.2f);
    session->Frame();
    // Had Hide() restarted the fade as it did above, the opacity would have jumped to full and
    // ended up greater than before.
    EXPECT_LE(plate->opacity(), before);
}

// ---- level-complete panel ----

TEST_F(ScreenTest, PanelAppearsAfterItsDelayWithSoundAndStopsTheMusic) {
    StartGame();
    gm().PlayButtonTapped();
    session->Frame();
    // Drops the sounds of start-up and of entering the level, so that Played() below counts from
    // zero.
    Audio().ClearPlayed();
    ASSERT_TRUE(engine::Audio::backend().IsMusicPlaying());
    ui().LevelCompleted(1000, true);
    LevelCompleteView* panel = LevelCompleteView::instance;
    // At the moment of completion the hint button is locked while the game view stays visible; the
    // panel itself comes later.
    EXPECT_FALSE(GameView::instance->solutionButton->interactable);
    EXPECT_TRUE(GameView::instance->isShown());
    // The waits add up from the completion: at 0.75 s there is no panel, at 0.85 s it is shown but
    // silent and its continue button does not react, and at 1.05 s the sound has played once, the
    // music has stopped and the buttons work. Changing the panel's timing means moving all three
    // checks together.
    session->RunSeconds(0.75f);
    EXPECT_FALSE(panel->isShown());
    session->RunSeconds(0.1f);
    EXPECT_TRUE(panel->isShown());
    EXPECT_EQ(Played("level_complete"), 0);
    EXPECT_FALSE(panel->continueButton->interactable);
    session->RunSeconds(0.2f);
    EXPECT_EQ(Played("level_complete"), 1);
    EXPECT_FALSE(engine::Audio::backend().IsMusicPlaying());
    EXPECT_TRUE(panel->continueButton->gameObject()->activeSelf());
    EXPECT_TRUE(panel->continueButton->interactable);
    EXPECT_TRUE(panel->homeButton->gameObject()->activeSelf());
    EXPECT_TRUE(panel->restartButton->gameObject()->activeSelf());
    EXPECT_FALSE(panel->stageObject->activeSelf());
    // Continue goes to the next level and the music comes back with it.
    panel->continueButton->onClick.Invoke();
    EXPECT_EQ(State(), GameState::gameView);
    EXPECT_EQ(gm().playerData->level_id, 1001);
    EXPECT_TRUE(engine::Audio::backend().IsMusicPlaying());
}

// With no next level to offer, continue is hidden, so home and restart are what is left to the
// player. Home is pressed as well, to show that it still leads to the title when there is nothing
// to go on to.
TEST_F(ScreenTest, AfterTheLastLevelThePanelOffersHomeAndRestartButNoContinue) {
    StartGame();
    const int last = LastReachableLevel();
    ui().LevelCellTapped(last);
    session->Frame();
    ui().LevelCompleted(last, true);
    // Past the 1.05 s by which the buttons react, so that home can be checked as interactable.
    session->RunSeconds(1.1f);
    LevelCompleteView* panel = LevelCompleteView::instance;
    ASSERT_TRUE(panel->isShown());
    EXPECT_FALSE(panel->continueButton->gameObject()->activeSelf());
    ASSERT_TRUE(panel->homeButton->IsInteractable());
    panel->homeButton->onClick.Invoke();
    EXPECT_EQ(State(), GameState::mainView);
}

// Replaces the prompt that would ask the player and records the calls instead: how often it was
// shown, and with which number of solved levels.
class CountingRating : public RatingPrompt {
  public:
    int shown = 0;
    void Show(int solvedLevels) override {
        ++shown;
        solved = solvedLevels;
    }
    // Starts at -1, a value no count can have, so a prompt that never came is not mistaken for one
    // with zero solved levels.
    int solved = -1;
};

TEST_F(ScreenTest, RatingIsAskedASecondAfterEveryFifthRunningLevel) {
    StartGame();
    CountingRating rating;
    // Passes the address of a local object. The holder must be cleared before rating goes out of
    // scope, which the Reset() at the end does.
    RatingPrompt::instance.Reset(&rating);
    // Multiples of five ask and others do not: 10 and 5 do, 11 does not. Zero divides by five as
    // well but is no level played, so it must not ask.
    struct Case {
        int play;
        int asked;
    } cases[] = {{10, 1}, {11, 0}, {0, 0}, {5, 1}};
    for (const Case& c : cases) {
        rating.shown = 0;
        gm().PlayButtonTapped();
        // Has to follow PlayButtonTapped(), which sets the running number from the stored level
        // and would overwrite this value.
        gm().inPlay._CurrentLevelPlay = c.play;
        ui().LevelCompleted(1000, false);
        // The two waits bracket the one-second delay: nothing yet at 0.9 s, and at 1.1 s the
        // prompt has come if the row expects it.
        session->RunSeconds(0.9f);
        EXPECT_EQ(rating.shown, 0) << c.play;
        session->RunSeconds(0.2f);
        EXPECT_EQ(rating.shown, c.asked) << c.play;
        if (c.asked) {
            EXPECT_EQ(rating.solved, gm().localDB->GetNumberOfSolvedLevels());
        }
        UIManager::StateDidChange_(GameState::mainView);
    }
    RatingPrompt::instance.Reset();
}

// Restart comes 0.5 s after the completion, while the panel is still waiting to appear. The
// further 1.5 s go well beyond its delay, so a pending show that was not cancelled would come up
// over the new attempt and be caught.
TEST_F(ScreenTest, RestartWithinTheDelayHidesThePanelForGood) {
    StartGame();
    gm().PlayButtonTapped();
    ui().LevelCompleted(1000, true);
    session->RunSeconds(0.5f);
    GameView::instance->restartButton->onClick.Invoke();
    EXPECT_EQ(State(), GameState::gameView);
    session->RunSeconds(1.5f);
    EXPECT_FALSE(LevelCompleteView::instance->isShown());
}

// Stars are numbered from 1 for the tap but stored from 0: tapping 3 fills slots 0, 1 and 2 with
// image1 and leaves 3 and 4 with image0.
TEST_F(ScreenTest, RatingStarsFillUpToTheTappedOne) {
    StartGame();
    LevelRatingRequest* r = LevelCompleteView::instance->levelRatingRequest;
    r->DidTapStarButton(3);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(r->stars[k]->gameObject()->GetComponent<engine::Image>()->sprite,
                  k < 3 ? r->image1 : r->image0)
            << k;
}

// ---- settings ----

TEST_F(ScreenTest, FreshInstallTurnsEverythingOnAndWritesItBack) {
    StartGame();
    engine::Preferences& p = engine::Preferences::Shared();
    for (const char* key : {"soundOn", "musicOn", "vibrateOn"}) {
        EXPECT_TRUE(p.HasKey(key)) << key;
        // The fallback of -1 tells a missing key from a stored 0.
        EXPECT_EQ(p.GetInt(key, -1), 1) << key;
    }
    SettingsView* s = SettingsView::instance;
    EXPECT_EQ(s->soundLabel->text, "SOUND ON");
    EXPECT_EQ(s->musicLabel->text, "MUSIC ON");
    EXPECT_EQ(s->vibrateLabel->text, "VIBRATE ON");
    s->SoundButtonTapped();
    s->VibrateButtonTapped();
    EXPECT_EQ(p.GetInt("soundOn", -1), 0);
    EXPECT_EQ(p.GetInt("vibrateOn", -1), 0);
    EXPECT_FALSE(GameSettings::soundOn);
    EXPECT_EQ(s->soundLabel->text, "SOUND OFF");
    EXPECT_EQ(s->vibrateLabel->text, "VIBRATE OFF");
    // The second taps switch both settings on again. GameSettings::soundOn is static and outlives
    // the session, so a value left off could reach a later test.
    s->SoundButtonTapped();
    s->VibrateButtonTapped();
}

// A stored 2 (another version, an edit) once read as off and was written back as 0 by merely
// opening the settings: any non-zero is on, and only a tap writes.
TEST_F(ScreenTest, StoredSwitchValuesAreReadAsOnWhenNonZeroAndWrittenOnlyByATap) {
    {
        // Writes the file as an earlier run would have left it. The inner block releases this
        // handle before the game opens its own preferences.
        auto stored =
            engine::Preferences::Open(tmp_.path() + "/data/" + engine::Preferences::kFileName);
        ASSERT_TRUE(stored);
        stored->SetInt("soundOn", 2);
        stored->SetInt("musicOn", -1);
        stored->SetInt("vibrateOn", 0);
    }
    // Must be set before StartGame(), which builds the session from these options. With volatile
    // preferences the values stored above would not be the ones read.
    configure = [](SessionOptions& o) { o.volatilePreferences = false; };
    StartGame();
    engine::Preferences& p = engine::Preferences::Shared();
    MainView::instance->SettingsButtonTapped();
    session->RunSeconds(0.5f);
    SettingsView* s = SettingsView::instance;
    ASSERT_TRUE(s->isShown());
    EXPECT_TRUE(s->soundOn());
    EXPECT_TRUE(GameSettings::soundOn);
    EXPECT_EQ(s->soundLabel->text, "SOUND ON");
    EXPECT_TRUE(s->musicOn());
    EXPECT_FALSE(s->vibrateOn());
    // The fallback of -5 differs from all three stored values, -1 included, so a lost key cannot
    // pass for a kept one.
    EXPECT_EQ(p.GetInt("soundOn", -5), 2);
    EXPECT_EQ(p.GetInt("musicOn", -5), -1);
    EXPECT_EQ(p.GetInt("vibrateOn", -5), 0);
    // The first tap turns a switch that reads as on to off and writes 0; the second writes 1. The
    // odd 2 is replaced by the plain values from the first tap onwards.
    s->SoundButtonTapped();
    EXPECT_EQ(p.GetInt("soundOn", -5), 0);
    s->SoundButtonTapped();
    EXPECT_EQ(p.GetInt("soundOn", -5), 1);
}

TEST_F(ScreenTest, MusicSwitchStopsAndStartsTheMusicAtOnce) {
    StartGame();
    auto& audio = engine::Audio::backend();
    ASSERT_TRUE(audio.IsMusicPlaying());
    // Tapped without opening the settings or running a frame: the music has to stop within the
    // call itself, not at a later update.
    SettingsView::instance->MusicButtonTapped();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(SettingsView::instance->musicLabel->text, "MUSIC OFF");
    EXPECT_EQ(engine::Preferences::Shared().GetInt("musicOn", -1), 0);
    SettingsView::instance->MusicButtonTapped();
    EXPECT_TRUE(audio.IsMusicPlaying());
}

TEST_F(ScreenTest, AdminSwitchIsForAdministratorsAndTogglesTheHand) {
    StartGame();
    SettingsView* s = SettingsView::instance;
    for (bool admin : {false, true}) {
        // Set before the settings open, because opening them is what brings the button up to date.
        // Close() at the end of the round is needed too: a second tap with settings still open
        // would be a repeated state and change nothing.
        gm().localDB->isAdmin = admin;
        MainView::instance->SettingsButtonTapped();
        EXPECT_EQ(s->adminButton->activeSelf(), admin);
        s->Close();
    }
    // Compared with the value found, not with a fixed one, as the flag is static and may carry
    // over from elsewhere. Two taps bring it back, so the test leaves it as it was.
    const bool before = GameSettings::handOverlay;
    s->AdminButtonTapped();
    EXPECT_NE(GameSettings::handOverlay, before);
    s->AdminButtonTapped();
    EXPECT_EQ(GameSettings::handOverlay, before);
    EXPECT_EQ(s->handOverlay, before);
}

TEST_F(ScreenTest, AlertWithoutCancelTextShowsNoCancelButton) {
    StartGame();
    AlertView* a = AlertView::instance;
    int ok = 0, cancel = 0;
    a->Setup(
        "T", "B", "OK", "NO", [&] { ++ok; }, [&] { ++cancel; });
    EXPECT_TRUE(a->cancelButton->gameObject()->activeSelf());
    // Without the later arguments the alert has no cancel button and loses its OK action, yet the
    // cancel action of the first setup is kept, as the last lines show.
    a->Setup("T", "B", "OK");
    EXPECT_TRUE(a->isShown());
    EXPECT_FALSE(a->cancelButton->gameObject()->activeSelf());
    a->BackKeyPressed();  // no cancel: back is OK
    EXPECT_EQ(ok, 0);     // the second setup gave no OK action
    EXPECT_FALSE(a->isShown());
    a->CancelButtonTapped();  // the first cancel action stayed stored
    EXPECT_EQ(cancel, 1);
}

// ---- skip button ----

TEST_F(ScreenTest, SkipButtonSlidesAndASwipeUpHidesIt) {
    StartGame();
    gm().PlayButtonTapped();
    session->Frame();
    SkipButton* skip = GameView::instance->skipButton;
    // The hidden position has the larger y: the button waits higher up and comes down to shownY,
    // so y falls while it slides in.
    EXPECT_FLOAT_EQ(skip->trn->anchoredPosition.y, SkipButton::hiddenY);
    skip->Show();
    EXPECT_TRUE(skip->isShowing);
    // The slide is still under way at 0.25 s and has ended by 0.55 s. The position between the two
    // ends proves that it moves and does not jump.
    session->RunSeconds(0.25f);
    const float mid = skip->trn->anchoredPosition.y;
    EXPECT_LT(mid, SkipButton::hiddenY);
    EXPECT_GT(mid, SkipButton::shownY);
    skip->Hide();  // ignored while sliding
    EXPECT_TRUE(skip->isShowing);
    session->RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(skip->trn->anchoredPosition.y, SkipButton::shownY);
    EXPECT_FALSE(skip->moving);
    engine::PointerEventData e;
    // A downward drag or an upward one of 1 leaves the button alone, while 2 hides it. The small
    // allowance keeps a trembling finger from sending the button away.
    for (float dy : {-5.0f, 1.0f}) {
        e.delta = Vec2{0, dy};
        skip->OnDrag(e);
        EXPECT_TRUE(skip->isShowing) << dy;
    }
    e.delta = Vec2{0, 2};
    skip->OnDrag(e);
    EXPECT_FALSE(skip->isShowing);
    session->RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(skip->trn->anchoredPosition.y, SkipButton::hiddenY);
}

// The same stroke is made twice and differs in its moment alone. During the slide it is ignored,
// as Hide() is while the button moves; once the button has arrived it hides it.
TEST_F(ScreenTest, TouchingTheSandWhileTheSkipButtonSlidesInLeavesItShowing) {
    StartGame();
    gm().PlayButtonTapped();
    session->Frame();
    SkipButton* skip = GameView::instance->skipButton;
    skip->Show();
    session->Frame();
    session->Stroke({{20, 40}, {22, 40}});
    session->RunSeconds(0.6f);
    EXPECT_TRUE(skip->isShowing);
    EXPECT_FLOAT_EQ(skip->trn->anchoredPosition.y, SkipButton::shownY);
    session->Stroke({{20, 40}, {22, 40}});  // now a touch hides it
    EXPECT_FALSE(skip->isShowing);
}

// ---- heavy buttons ----

TEST_F(ScreenTest, HeavyButtonTakesItsSizeAndTheTitleButtonsColour) {
    StartGame();
    ASSERT_FALSE(MainView::instance->buttons.empty());
    // The colour is given to the title button before Setup() runs, because the bar takes it over
    // there.
    MainView::instance->buttons[0]->gameObject()->GetComponent<engine::Image>()->color =
        engine::Color{1, 0.5f, 0, 1};
    const Prefab* prefab = TemplateRegistry::Find("HeavyButton");
    ASSERT_TRUE(prefab);
    engine::GameObject* obj = Instantiate(*prefab, engine::Vec3{20, 60, 3});
    auto* bar = obj->GetComponent<HeavyButtonScript>();
    ASSERT_TRUE(bar);
    // The expected sizes follow from these numbers: the end caps sit at half the length, -2 and 2,
    // and are 2 * 0.5 = 1 wide, while the middle cube is stretched to the full length of 4 and the
    // same thickness of 1.
    Obstacle o;
    o.type = ObstacleType::HeavyButton;
    o.length = 4;
    o.radius = 0.5f;
    bar->Setup(o, 0);
    EXPECT_FLOAT_EQ(bar->leftCylinder->transform()->localPosition().x, -2);
    EXPECT_FLOAT_EQ(bar->rightCylinder->transform()->localPosition().x, 2);
    EXPECT_FLOAT_EQ(bar->leftCylinder->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(bar->leftCylinder->transform()->localScale().z, 1);
    EXPECT_FLOAT_EQ(bar->midCube->transform()->localScale().x, 4);
    EXPECT_FLOAT_EQ(bar->midCube->transform()->localScale().y, 1);
    for (engine::GameObject* part : {bar->leftCylinder, bar->rightCylinder, bar->midCube}) {
        const engine::Color c =
            part->GetComponent<engine::MeshRenderer>()->material()->GetColor("_Color");
        // Each colour channel is the button's times 0.7: 1 becomes 0.7, 0.5 becomes 0.35 and 0
        // stays 0. The alpha is 0.7 as well, and the tolerance allows for float rounding.
        EXPECT_NEAR(c.r, 0.7f, 1e-5f);
        EXPECT_NEAR(c.g, 0.35f, 1e-5f);
        EXPECT_NEAR(c.b, 0.0f, 1e-5f);
        EXPECT_NEAR(c.a, 0.7f, 1e-5f);
    }
}

TEST_F(ScreenTest, TitleButtonsRideTheirBarsAndFallWithThem) {
    StartGame();
    // Gives the bars time to come to rest on the sand before positions are compared.
    session->RunSeconds(2);
    engine::Camera* cam = engine::Camera::main();
    std::vector<HeavyButtonScript*> bars;
    for (engine::GameObject* o : gm().inPlay.levelObjects)
        if (auto* b = o->GetComponent<HeavyButtonScript>()) bars.push_back(b);
    ASSERT_EQ(bars.size(), 3u);
    for (HeavyButtonScript* bar : bars) {
        // buttonIndex ties a bar to its button; the order in which bars appear among the level
        // objects need not match the order of the buttons.
        engine::Button* button = MainView::instance->buttons[bar->buttonIndex];
        const Vec2 centre =
            button->gameObject()->GetComponent<engine::RectTransform>()->screenPosition();
        const engine::Vec3 p = bar->transform()->position();
        // The bar's x and y are projected from the plane z = 0 and not from its own depth, which
        // is where the button is expected to be to within a pixel.
        const engine::Vec3 s = cam->WorldToScreenPoint(engine::Vec3{p.x, p.y, 0});
        EXPECT_NEAR(centre.x, s.x, 1.0f) << bar->buttonIndex;
        EXPECT_NEAR(centre.y, s.y, 1.0f) << bar->buttonIndex;
    }
    // Dig away the sand under the play bar: it falls, and its button with it.
    engine::RectTransform* play =
        MainView::instance->buttons[0]->gameObject()->GetComponent<engine::RectTransform>();
    const float before = play->screenPosition().y;
    // Four strokes across the field, at y 46, 41, 36 and 31, working downwards so that the sand
    // goes layer by layer from under the bar.
    for (float y = 46; y > 30; y -= 5) session->Stroke({{8, y}, {32, y}}, 90);
    session->RunSeconds(2);
    EXPECT_LT(play->screenPosition().y, before - 50);
    // A bar that leaves the screen leaves its button at its resting place.
    for (HeavyButtonScript* bar : bars)
        if (bar->buttonIndex == 0) {
            // Physics is switched off first, so the simulation cannot move the bar again after it
            // is placed far below the screen. The body may be absent, hence the check.
            if (bar->rigidbody) bar->rigidbody->SetSimulated(false);
            bar->transform()->SetPosition(engine::Vec3{20, -500, 3});
        }
    session->Frame();
    // Resting places are stored relative to the middle of the canvas, while anchoredPosition
    // counts from its corner, so half the canvas size is added.
    const Vec2 rest = ui().canvas->size() * 0.5f + MainView::instance->restPositions[0];
    EXPECT_EQ(play->anchoredPosition, rest);
}

}  // namespace

// ---- layout at every screen shape ----

namespace layout {

// Upright box around the object's four screen corners, in pixels. Taking the minimum and maximum
// makes the result independent of the order of the corners, and the width and height cannot be
// negative. As y grows upwards, x and y name the lower left corner.
engine::Rect ScreenRect(engine::GameObject* o) {
    Vec2 c[4];
    o->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return engine::Rect{x0, y0, x1 - x0, y1 - y0};
}

// Gathers the buttons that can be pressed, depth first, and appends them to out without clearing
// it. An inactive object cuts off its whole subtree, but a button that does not react still has
// its children searched.
void Collect(engine::GameObject* o, std::vector<engine::Button*>& out) {
    if (!o->activeInHierarchy()) return;
    if (auto* b = o->GetComponent<engine::Button>(); b && b->IsInteractable()) out.push_back(b);
    for (engine::Transform* c : o->transform()->children()) Collect(c->gameObject(), out);
}

}  // namespace layout

// Every button a player can press is at least 48 dp (and 48 pixels) across and lies inside
// the safe zone, on phones, a tablet and desktop windows, and after the window is resized.
TEST_F(ScreenTest, ButtonsAreLargeEnoughAndInsideTheSafeZoneOnEveryScreen) {
    struct Size {
        int w, h;
    } sizes[] = {{1080, 1920}, {1080, 2340}, {1200, 1600}, {1280, 720}, {1280, 1024}};
    // A failed ASSERT inside this lambda ends the lambda and not the test, so the remaining
    // screens are still checked. That is also why it returns nothing: gtest's ASSERT macros need a
    // void function.
    auto check = [&](const char* where) {
        const float scale = ui().canvas->scaleFactor();
        // Relies on the safe area being the first child of the column; putting another object in
        // front of it would change what the buttons are measured against.
        engine::GameObject* safe = ui().column->transform()->GetChild(0)->gameObject();
        engine::Rect zone = layout::ScreenRect(safe);
        // A landscape window puts the play bar's ends in the columns beside the field: the
        // zone runs from one edge of the window to the other there.
        if (SafeZone::SideColumns(engine::Screen::width(), engine::Screen::height())) {
            zone.x = 0;
            zone.width = static_cast<float>(engine::Screen::width());
        }
        std::vector<engine::Button*> buttons;
        layout::Collect(ui().gameObject(), buttons);
        ASSERT_FALSE(buttons.empty()) << where;
        for (engine::Button* b : buttons) {
            const engine::Rect r = layout::ScreenRect(b->gameObject());
            SCOPED_TRACE(std::string(where) + " " + b->gameObject()->name());
            // The larger of 48 pixels and the minimum target scaled to this screen applies, less
            // one pixel for rounding. If the scaled target came to 30, 48 would count; if it came
            // to 90, 90 would.
            EXPECT_GE(std::min(r.width, r.height), std::max(48.0f, UIArt::kMinTarget * scale) - 1);
            EXPECT_GE(r.x, zone.x - 1);
            EXPECT_GE(r.y, zone.y - 1);
            EXPECT_LE(r.x + r.width, zone.x + zone.width + 1);
            EXPECT_LE(r.y + r.height, zone.y + zone.height + 1);
        }
    };
    // Each size gets its own session from title to level complete, then the same session is
    // resized, so layouts made at start-up and layouts made after a change are both measured.
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        StartGame({}, s.w, s.h);
        session->RunSeconds(2.5f);  // the title's buttons have landed
        check("title");
        gm().PlayButtonTapped();
        session->Frame();
        check("play");
        GameView::instance->SettingsButtonTapped();
        session->Frame();
        check("settings");
        SettingsView::instance->Close();
        ui().LevelCompleted(gm().playerData->level_id, false);
        session->RunSeconds(1.1f);
        check("level complete");
        // The same screens after the window turns landscape.
        engine::Screen::SetSize(1280, 720);
        session->Frame();
        session->Frame();
        check("level complete, resized");
        UIManager::StateDidChange_(GameState::mainView);
        session->RunSeconds(1.0f);
        check("title, resized");
        // Ends the session so that the next size starts from nothing, not from the landscape
        // window just set.
        session.reset();
    }
}

// What is not a button fits too: the hint badge, in both of its states, ends with the hint
// button inside the screen (it is the rightmost thing in the bar), and its red "AD" sits on a
// badge of another colour. The level-complete panel holds its stars between the caption and
// the buttons, and closes up when the level has none.
TEST_F(ScreenTest, HintBadgeAndCompletePanelFitEveryScreen) {
    struct Size {
        int w, h;
    } sizes[] = {{1080, 1920}, {1080, 2340}, {1200, 1600}, {1280, 720}, {540, 960}};
    for (const Size& s : sizes) {
        for (const bool stars : {false, true}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) +
                         (stars ? " stars" : " no stars"));
            // Both levels each time: the writable copy of the database outlives a session.
            const int id = stars ? 9411 : 9410;
            // Ends the previous round's session before the next one starts; on the first round
            // there is none and this does nothing.
            session.reset();
            StartGame({{9410, gametest::FixtureLevel("one_ball")},
                       {9411, gametest::FixtureLevel("stars")}},
                      s.w, s.h);
            const float scale = ui().canvas->scaleFactor();
            session->EnterLevel(id);
            session->Frame();
            // The badge is reached as the label's parent, so a further object put between the two
            // would be measured in its place.
            engine::GameObject* badge = ui().solutionsLabel->transform()->parent()->gameObject();
            const engine::Rect hint =
                layout::ScreenRect(GameView::instance->solutionButton->gameObject());
            // One credit shows a digit and zero shows the ad text with its icon, so the content
            // changes between the rounds and the right edge has to fit for both.
            for (int credits : {1, 0}) {
                ui().UpdateSolutions(credits);
                session->Frame();
                const engine::Rect r = layout::ScreenRect(badge);
                EXPECT_LE(r.x + r.width, hint.x + hint.width + 1) << credits;
                // Keeps a margin of 4 canvas units to the edge of the screen, turned into pixels
                // by the scale factor.
                EXPECT_LE(r.x + r.width, s.w - 4 * scale) << credits;
                EXPECT_NE(badge->GetComponent<engine::Image>()->color, ui().solutionsLabel->color)
                    << credits;
            }

            ui().LevelCompleted(id, false);
            session->RunSeconds(1.2f);  // in and done popping
            LevelCompleteView* view = LevelCompleteView::instance;
            ASSERT_TRUE(view->isShown());
            const engine::Rect panel =
                layout::ScreenRect(view->topImage->transform()->parent()->gameObject());
            const engine::Rect caption = layout::ScreenRect(view->levelText->gameObject());
            const engine::Rect buttons = layout::ScreenRect(view->homeButton->gameObject());
            EXPECT_GE(panel.x, -1);
            EXPECT_LE(panel.x + panel.width, s.w + 1);
            // Screen y grows upwards: the caption stands above the buttons.
            const float gap = caption.y - (buttons.y + buttons.height);
            EXPECT_GT(gap, 0);
            if (!stars) {
                EXPECT_LT(gap, 100 * scale) << "a hole where no stars are";
                // The star checks below have nothing to measure on a level without stars.
                continue;
            }
            int shown = 0;
            // The row of stars is found by its component among the panel's children. Slots that
            // are switched off are passed over, and the count after the loop makes sure that not
            // finding the row cannot pass unnoticed.
            for (engine::Transform* t : view->topImage->transform()->parent()->children()) {
                auto* row = t->gameObject()->GetComponent<PanelStarsScript>();
                if (!row) continue;
                for (engine::Image* slot : row->slots) {
                    if (!slot->gameObject()->activeSelf()) continue;
                    ++shown;
                    const engine::Rect r = layout::ScreenRect(slot->gameObject());
                    EXPECT_GE(r.y, buttons.y + buttons.height - 1);
                    EXPECT_LE(r.y + r.height, caption.y + 1);
                    EXPECT_GE(r.x, panel.x);
                    EXPECT_LE(r.x + r.width, panel.x + panel.width);
                }
            }
            EXPECT_EQ(shown, 3);
        }
    }
}

// Needs no session, as the function works on the two sizes alone. 0 lets the width set the scale
// and 1 the height: 1080 by 1920 is 0.5625 wide for its height, the narrower 1080 by 2340 also
// goes by width, and the wider 1200 by 1600 at 0.75 goes by height.
TEST(CanvasScale, FollowsTheLimitingDimensionOfTheReference) {
    struct Case {
        int w, h;
        float match;
    } cases[] = {{1080, 1920, 0}, {1080, 2340, 0}, {1200, 1600, 1}, {1280, 720, 1}, {540, 960, 0}};
    for (const Case& c : cases) EXPECT_EQ(UIManager::CanvasMatchFor(c.w, c.h), c.match) << c.w;
}

TEST_F(ScreenTest, SkipButtonIsOfferedAfterRestartsAndSkipsToTheNextLevel) {
    StartGame();
    gm().PlayButtonTapped();
    session->Frame();
    SkipButton* skip = GameView::instance->skipButton;
    engine::Button* restart = GameView::instance->restartButton;
    // Takes the number of restarts from the view, so the test follows a changed setting. The
    // button must be absent before each restart and present after the last one.
    for (int i = 0; i < GameView::instance->skipAfterRestarts; ++i) {
        EXPECT_FALSE(skip->isShowing) << i;
        restart->onClick.Invoke();
        session->Frame();
    }
    EXPECT_TRUE(skip->isShowing);
    // Lets the slide finish; the button is then checked as interactable before it is pressed.
    session->RunSeconds(0.6f);
    ASSERT_TRUE(skip->gameObject()->GetComponent<engine::Button>()->IsInteractable());
    skip->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(gm().playerData->level_id, 1001);
    EXPECT_EQ(State(), GameState::gameView);
    EXPECT_FALSE(skip->isShowing);
}

TEST_F(ScreenTest, ASwipeUpOnTheScreenHidesTheSkipButton) {
    StartGame();
    gm().PlayButtonTapped();
    session->Frame();
    SkipButton* skip = GameView::instance->skipButton;
    skip->Show();
    session->RunSeconds(0.6f);
    // The centre of the button in screen pixels, so that the finger goes down on the button itself
    // and the gesture could be taken for a tap.
    const Vec2 at = skip->trn->localToScreen().Apply(skip->trn->rect().center());
    engine::Input& input = session->scene().input();
    input.PointerDown(3, at);
    session->Frame();
    // Each position is measured from the starting point, not from the one before: 8, 16 and so on
    // up to 48 pixels, one step a frame. The pointer id has to stay 3 throughout for this to be
    // one gesture.
    for (int i = 1; i <= 6; ++i) {
        input.PointerMove(3, at + Vec2{0, 8.0f * i});
        session->Frame();
    }
    input.PointerUp(3, at + Vec2{0, 48});
    session->Frame();
    EXPECT_FALSE(skip->isShowing);
    // Had the release counted as a press of the button, the player would now be on 1001, the level
    // after the first.
    EXPECT_NE(gm().playerData->level_id, 1001);  // a swipe is not a tap on skip
}
