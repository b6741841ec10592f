// Recording a solve into sections, replaying it as a hint (cadence, following drags, section
// steps, the end of the replay), the hint button, and the recorded hint of every shipped level
// replayed by the autoplay bot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "actors/BallScript.h"
#include "actors/BombScript.h"
#include "actors/ObstacleScript.h"
#include "actors/SolutionScript.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/widgets/Image.h"
#include "game/AutoplayBot.h"
#include "records/RecordLimits.h"
#include "tests/session/play/GameTestSupport.h"
#include "tools/SolutionTool.h"
#include "ui/IconArt.h"

using namespace gametest;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

namespace {

// A straight recorded drag from `from` in steps of `step` world units, `count` points.
std::vector<DragPos> StraightDrag(Vec2 from, Vec2 step, int count) {
    std::vector<DragPos> drag;
    // Every point is computed from the start rather than from its predecessor, so rounding does
    // not add up along a long drag. The last point is from + step * (count - 1): 31 points going
    // down by 1 from y = 50 end at y = 20.
    for (int k = 0; k < count; ++k) drag.emplace_back(from + step * static_cast<float>(k));
    return drag;
}

// One ball at (30, 58) over its basket at (30, 10); the solution asks for `drag` first, then
// puts the ball into the basket in two recorded steps.
LevelData LevelWithDrag(std::vector<DragPos> drag) {
    LevelData d;
    d.ballItems.push_back(BallItem{BallItem::BallColor::Green, {30, 58}, {30, 10}});
    SolutionSection first;
    // The first section has a drag and no steps, so a replay waits for the finger straight away.
    // The last one has steps and no drag, so it runs to the end by itself.
    first.dragList = std::move(drag);
    SolutionSection last;
    SolutionPlaybackFrame settle, judge;
    settle.pList.emplace_back(PlaybackItem::ball, 0, Vec2{30, 10.67f}, 0, PlaybackAction::Default);
    // Same position as the step before; what differs is the action, which delivers the ball.
    judge.pList.emplace_back(PlaybackItem::ball, 0, Vec2{30, 10.67f}, 0,
                             PlaybackAction::EnterBasket);
    last.playbackFrames = {settle, judge};
    d.solution.sectionList = {first, last};
    return d;
}

// Stands in for the video ads. A request is counted and its callback kept, and the test decides
// when the video counts as watched by calling that callback itself.
class FakeAds : public AdsHost {
  public:
    void ShowVideo(std::function<void()> onWatched) override {
        ++asked;
        watched = std::move(onWatched);
    }
    int asked = 0;
    std::function<void()> watched;
};

class SolutionTest : public GameFixture {
  protected:
    void TearDown() override {
        // The host pointer refers to a member of this fixture, so it is cleared before the game is
        // torn down and the member goes away. Tests that did not install the fake leave the
        // pointer alone.
        if (AdsHost::instance == &ads) AdsHost::instance.Reset();
        GameFixture::TearDown();
    }

    // One touch event of finger 0 at a world point, then one frame.
    void Touch(TouchPhase phase, Vec2 world) {
        engine::Input& input = session->scene().input();
        // Touches enter as screen positions through the regular input, so they take the game's own
        // conversion back to world units. The frame at the end lets the game handle the event
        // before the test looks at the result.
        const Vec2 screen = gm().WorldToScreen(world);
        if (phase == TouchPhase::Began) input.PointerDown(0, screen);
        if (phase == TouchPhase::Moved) input.PointerMove(0, screen);
        if (phase == TouchPhase::Ended) input.PointerUp(0, screen);
        session->Frame();
    }

    // Starts the hint replay of the level in play as a watched video does.
    void StartReplay() {
        gm().VideoRW();
        // The replay is set up by the call above, but it takes a frame before the game reports
        // that it is waiting for a drag.
        session->Frame();
    }

    // A second run of the game over the same package and writable folder.
    void RestartGame() {
        // The old session has to be gone before the new one opens the same folders, and its audio
        // backend is unset with it. What the next run finds can then only have come from what was
        // stored on disk.
        session.reset();
        engine::Audio::SetBackend(nullptr);
        SessionOptions o;
        o.packageDir = tmp_.path() + "/package";
        o.dataDir = tmp_.path() + "/data";
        o.volatilePreferences = true;
        std::string error;
        session = GameSession::Create(o, &error);
        ASSERT_TRUE(session) << error;
    }

    FakeAds ads;
};

StrokeScript TwoDragScript() {
    std::string error;
    StrokeScript script;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(StrokeScript::Parse(
        ReadText(std::string(ZANDOR_FIXTURES_DIR) + "/strokes/two_balls_wall.json"), &script,
        &error))
        << error;
    return script;
}

// The first case sits on the limits themselves, -40 to 80 across and -80 to 160 up, and is
// accepted. A step beyond them, as with 80.5 or -81, is refused, and one bad point in a later
// stroke refuses the whole script.
TEST(StrokeScriptReader, PointsFarOutsideTheFieldAreRefused) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"strokes":[{"points":[[10,56],[-40,-80],[80,160]]}]})", true},
        {R"({"strokes":[{"points":[[10,56],[1e30,0]]}]})", false},
        {R"({"strokes":[{"points":[[10,56]]},{"points":[[20,-81]]}]})", false},
        {R"({"strokes":[{"points":[[80.5,56]]}]})", false},
    };
    for (const auto& [text, ok] : cases) {
        StrokeScript script;
        std::string error;
        EXPECT_EQ(StrokeScript::Parse(text, &script, &error), ok) << text << " " << error;
        if (!ok) {
            EXPECT_NE(error.find("must be [x, y]"), std::string::npos) << error;
        }
    }
}

// ---- recording ----

TEST_F(SolutionTest, TwoDragsRecordThreeSectionsStoredWithTheSolutionsStamp) {
    StartGame({{9201, FixtureLevel("two_balls_wall")}});
    const SolutionTool::Recording r = SolutionTool::Record(*session, 9201, TwoDragScript());
    ASSERT_TRUE(r.ok) << r.error;
    const auto& sections = r.solution.sectionList;
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_FALSE(sections[0].dragList.empty());
    EXPECT_FALSE(sections[1].dragList.empty());
    EXPECT_TRUE(sections[2].dragList.empty()) << "the steps after the last drag end the solve";
    // Each drag list begins at the point where its finger landed, so a replay can show the player
    // the same place to start.
    EXPECT_EQ(sections[0].dragList.front(), DragPos(Vec2{10, 56}));
    EXPECT_EQ(sections[1].dragList.front(), DragPos(Vec2{30, 56}));
    EXPECT_FALSE(sections[1].playbackFrames.empty()) << "the first ball fell between the drags";
    for (const SolutionSection& s : sections)
        for (const SolutionPlaybackFrame& f : s.playbackFrames)
            EXPECT_FALSE(f.pList.empty()) << "steps without a change are dropped";

    // Each delivery is a step of its own; the second ends the recording.
    int deliveries = 0;
    for (const SolutionSection& s : sections)
        for (const SolutionPlaybackFrame& f : s.playbackFrames)
            for (const SolutionPlayback& e : f.pList)
                if (e.action == PlaybackAction::EnterBasket) {
                    // A delivery shares its step with no other change.
                    EXPECT_EQ(f.pList.size(), 1u);
                    ++deliveries;
                }
    EXPECT_EQ(deliveries, 2);
    const SolutionPlayback& last = sections[2].playbackFrames.back().pList.back();
    EXPECT_EQ(last.action, PlaybackAction::EnterBasket);
    EXPECT_EQ(last.item, PlaybackItem::ball);

    // The stored row must match what the tool returned, carry the current version of the solutions
    // as its change stamp and count as not yet uploaded.
    auto row = gm().localDB->GetLevelSolution(9201);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->solution, RecordJson::ToJson(r.solution));
    EXPECT_EQ(row->last_change, gm().localDB->GetVersion("solutions"));
    EXPECT_EQ(row->uploaded, 0);

    // The recording ends by rebuilding the level, not by completing it.
    EXPECT_FALSE(gm().replay.isRecordingSolution);
    EXPECT_EQ(gm().marker->transform()->position(), (Vec3{-1000, 0, 0}));
    // Both balls are back although the recording delivered them. Score and statistics must not
    // show a solve either, so recording a solution earns the player nothing.
    EXPECT_EQ(gm().attempt.ballsLeft, 2);
    EXPECT_FALSE(session->levelCompleted());
    EXPECT_EQ(gm().playerData->score, 0);
    auto stats = gm().localDB->GetLevelStats(9201);
    // Either there is no row for the level yet or there is one that does not count it as solved;
    // both are fine.
    EXPECT_TRUE(!stats || stats->solved == 0);
}

TEST_F(SolutionTest, AFingerDownPausesTheRecordingAndItsLiftOpensTheNextSection) {
    StartGame({{9202, FixtureLevel("one_ball")}});
    session->EnterLevel(9202);
    gm().BeginRecordSolution();
    session->RunSeconds(0.5f);
    ASSERT_FALSE(gm().playbackFrames()->empty()) << "the level settles while recorded";
    Touch(TouchPhase::Began, {10, 40});
    // Counted after the touch went down, because the frame run by that touch may still be recorded
    // before the pause takes hold.
    const size_t steps = gm().playbackFrames()->size();
    for (int k = 1; k <= 5; ++k) Touch(TouchPhase::Moved, {10.0f + k, 40});
    EXPECT_TRUE(gm().physicsPaused);
    EXPECT_EQ(gm().playbackFrames()->size(), steps) << "no step is recorded under a finger";
    // One point from the finger landing and five from its moves.
    EXPECT_EQ(gm().dragList()->size(), 6u);
    // The expected point makes the same trip to screen and back as the touch did, so both sides
    // carry the same rounding and can be compared exactly.
    EXPECT_EQ(gm().dragList()->back(), DragPos(gm().ScreenToWorld(gm().WorldToScreen({15, 40}))));
    Touch(TouchPhase::Ended, {15, 40});
    EXPECT_FALSE(gm().physicsPaused);
    EXPECT_EQ(gm().replay.cursor.solutionSectionIndex, 1);
    ASSERT_EQ(gm().inPlay.levelData->solution.sectionList.size(), 2u);
    // Compares addresses: dragList() must now point into the newly added section, not at the one
    // just closed.
    EXPECT_EQ(gm().dragList(), &gm().inPlay.levelData->solution.sectionList[1].dragList);
    EXPECT_EQ(gm().solutionArrow->lastDragIndex, -1);
}

TEST_F(SolutionTest, ABombThatExplodesWhileRecordingAddsOneStepWithOneEntry) {
    StartGame({{9203, FixtureLevel("with_solution")}});
    session->EnterLevel(9203);
    gm().BeginRecordSolution();
    session->RunSeconds(0.3f);
    auto bombs = LevelComponents<BombScript>();
    ASSERT_EQ(bombs.size(), 1u);
    // Position and step count are taken before the explosion, so the entry can be checked against
    // where the bomb stood when it went off.
    const Vec3 at = bombs[0]->transform()->position();
    const size_t steps = gm().playbackFrames()->size();
    bombs[0]->ExplodeNow();
    // No physics step runs in between, so the entry has to be written by the explosion itself.
    ASSERT_EQ(gm().playbackFrames()->size(), steps + 1);
    const SolutionPlaybackFrame& step = gm().playbackFrames()->back();
    ASSERT_EQ(step.pList.size(), 1u);
    EXPECT_EQ(step.pList[0],
              SolutionPlayback(PlaybackItem::obstacle, 0, Vec2{at.x, at.y},
                               bombs[0]->transform()->eulerAngles().z, PlaybackAction::Explode));
}

// ---- replay ----

TEST_F(SolutionTest, AFingerFollowsTheDragOnlyWithinThreeUnitsOfTheNextPoint) {
    // Points one unit apart, down from (10, 50); the finger lands to the right of point 1.
    struct Case {
        float offset;
        // The point tested is the one after the current index, and it must be nearer than 3. At
        // offset 2.8, point 1 is 2.8 away and point 2 is 2.97, but point 3 is 3.44, so the index
        // stops at 2. At offset 0, points 1 to 3 are 0, 1 and 2 away and point 4 is exactly 3, so
        // it stops at 3.
        int index;  // drag index after the touch
    } cases[] = {{3.2f, 0}, {15, 0}, {2.8f, 2}, {0, 3}};
    StartGame({{9204, LevelWithDrag(StraightDrag({10, 50}, {0, -1}, 31))}});
    session->EnterLevel(9204);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Starting the replay again rebuilds the level and puts the drag index back to 0, so a
        // case does not inherit the sand dug by the one before.
        StartReplay();
        ASSERT_TRUE(gm().IsWaitingForDrag());
        const float area = SandArea();
        Touch(TouchPhase::Began, Vec2{10 + c.offset, 49});
        EXPECT_EQ(gm().replay.cursor.solutionDragIndex, c.index);
        if (c.index == 0) {
            EXPECT_NEAR(SandArea(), area, 1e-3f) << "nothing dug, not even under the finger";
        } else {
            EXPECT_LT(SandArea(), area - 10) << "the recorded path is dug";
        }
        Touch(TouchPhase::Ended, Vec2{10 + c.offset, 49});
        EXPECT_EQ(gm().replay.cursor.solutionSectionIndex, 0)
            << "a lift before the end changes nothing";
    }
}

TEST_F(SolutionTest, ALongDragIsDugPiecewiseAndTheLiftAtItsEndAdvances) {
    StartGame({{9205, LevelWithDrag(StraightDrag({10, 50}, {0, -0.5f}, 61))}});
    session->EnterLevel(9205);
    StartReplay();
    Touch(TouchPhase::Began, {10, 50});
    EXPECT_GT(gm().replay.cursor.solutionDragIndex, 0);
    // The points are 0.5 apart, so seven of them make 3.5 units, which leaves a little room for
    // rounding around the three-unit window.
    EXPECT_LE(gm().replay.cursor.solutionDragIndex, 7) << "at most about 3 units per touch event";
    // Jumping to the far end digs nothing: the next point is far from the finger.
    const int before = gm().replay.cursor.solutionDragIndex;
    // The next point is still near y = 47, about 27 units from the finger, so a player cannot skip
    // the path by jumping to its end.
    Touch(TouchPhase::Moved, {10, 20});
    EXPECT_EQ(gm().replay.cursor.solutionDragIndex, before);
    engine::LogCapture log;
    int index = before;
    // The finger goes down one unit per touch, two points of the drag, and so stays close enough
    // to the next point all the way.
    for (float y = 49; y >= 20; y -= 1) {
        Touch(TouchPhase::Moved, {10, y});
        EXPECT_LE(gm().replay.cursor.solutionDragIndex - index, 7) << y;
        index = gm().replay.cursor.solutionDragIndex;
    }
    // The index ends at the number of points, one past the last. Reaching the end is not enough to
    // move on: the section changes when the finger lifts, which is why the log is still silent
    // here.
    EXPECT_EQ(gm().replay.cursor.solutionDragIndex, 61);
    EXPECT_FALSE(log.Contains("section index:"));
    Touch(TouchPhase::Ended, {10, 20});
    EXPECT_TRUE(log.Contains("section index:1 of 2"));
    EXPECT_EQ(gm().replay.cursor.solutionSectionIndex, 1);
    EXPECT_EQ(gm().replay.cursor.solutionDragIndex, 0);
    EXPECT_EQ(gm().replay.cursor.solutionPlaybackIndex, 0);
    EXPECT_TRUE(gm().dragList()->empty());
    EXPECT_EQ(gm().solutionArrow->lastDragIndex, -1) << "an empty drag list clears the arrow";
    EXPECT_TRUE(gm().solutionArrow->objects.empty());
}

// The cap keeps a drag whose points lie on top of each other from holding up a frame. Of the 10005
// points the first touch handles 10000, and the next one picks up at that index and does the
// remaining 5.
TEST_F(SolutionTest, OneTouchFollowsAtMostTenThousandPasses) {
    // Every point is the same, so the three-unit window never stops the loop.
    StartGame({{9206, LevelWithDrag(StraightDrag({10, 40}, {0, 0}, 10005))}});
    session->EnterLevel(9206);
    StartReplay();
    Touch(TouchPhase::Began, {10, 40});
    EXPECT_EQ(gm().replay.cursor.solutionDragIndex, 10000);
    Touch(TouchPhase::Moved, {10.2f, 40});
    EXPECT_EQ(gm().replay.cursor.solutionDragIndex, 10005);
}

TEST_F(SolutionTest, ReplayAppliesOneStepPerPhysicsStepWithPhysicsPaused) {
    StartGame({{9207, FixtureLevel("with_solution")}});
    session->EnterLevel(9207);
    // Called without the frame that StartReplay adds, so that the state can be checked before any
    // step or drag is handled.
    gm().VideoRW();
    EXPECT_TRUE(gm().replay.isShowingSolution);
    EXPECT_TRUE(gm().physicsPaused);
    EXPECT_EQ(gm().replay.cursor.solutionSectionIndex, 0);
    EXPECT_EQ(gm().replay.cursor.solutionPlaybackIndex, 0);
    EXPECT_EQ(gm().replay.cursor.solutionDragIndex, 0);
    session->Frame();
    ASSERT_TRUE(gm().IsWaitingForDrag()) << "section 0 has no steps: the arrow waits";
    EXPECT_EQ(gm().solutionArrow->lastDragIndex, 0);
    EXPECT_FALSE(gm().solutionArrow->objects.empty());

    // The fixture's points are 15 apart: each touch reaches one of them.
    Touch(TouchPhase::Began, {20, 55});
    EXPECT_EQ(gm().replay.cursor.solutionDragIndex, 0) << "the next point is 15 units away";
    // The last point is reached by a touch that starts there.
    for (float y : {40.0f, 25.0f, 25.0f}) Touch(TouchPhase::Moved, {20, y});
    EXPECT_EQ(gm().replay.cursor.solutionDragIndex, 3);
    Touch(TouchPhase::Ended, {20, 25});
    ASSERT_EQ(gm().replay.cursor.solutionSectionIndex, 1);

    engine::LogCapture log;
    // Measured after the drag was dug, so that the drop checked below is the explosion's alone.
    const float area = SandArea();
    auto* ball = LevelComponents<BallScript>()[0];
    int steps = 0;
    // Steps physics directly instead of running a frame, since a frame may hold no physics step or
    // several, and the test counts recorded steps against physics steps one to one.
    session->scene().StepFixed();
    ++steps;
    EXPECT_EQ(gm().replay.cursor.solutionPlaybackIndex, 1);
    EXPECT_NEAR(ball->transform()->position().y, 57, 1e-3f);
    session->scene().StepFixed();
    ++steps;
    EXPECT_NEAR(ball->transform()->position().y, 55.5f, 1e-3f);
    EXPECT_NEAR(ball->transform()->eulerAngles().z, -12.5f, 1e-3f);
    EXPECT_TRUE(log.Contains("trigger bomb explosion"));
    EXPECT_TRUE(LevelComponents<BombScript>()[0]->exploding);
    EXPECT_LT(SandArea(), area - 100) << "the replayed explosion cuts its star hole";
    // The bound of 10 keeps a replay that fails to end from looping forever. The fourth step
    // applies nothing; it finds the recorded steps used up and ends the replay.
    while (gm().replay.isShowingSolution && steps < 10) {
        session->scene().StepFixed();
        ++steps;
    }
    EXPECT_EQ(steps, 4) << "three recorded steps, then the end";
    EXPECT_TRUE(log.Contains("solution playback done!"));
    EXPECT_FALSE(gm().physicsPaused);
}

TEST_F(SolutionTest, ARecordingStoppedByRestartDuringADragEndsItsReplayUnsure) {
    StartGame({{9208, FixtureLevel("one_ball")}});
    session->EnterLevel(9208);
    gm().BeginRecordSolution();
    session->RunSeconds(0.3f);
    Touch(TouchPhase::Began, {10, 40});
    for (int k = 1; k <= 8; ++k) Touch(TouchPhase::Moved, {10.0f + k, 40});
    // The restart comes while the finger is still down, so the recording stops with an unfinished
    // drag. The lift that follows must not open another section, hence the single one expected
    // below.
    gm().RestartButtonTapped();
    Touch(TouchPhase::Ended, {18, 40});
    ASSERT_EQ(gm().inPlay.levelData->solution.sectionList.size(), 1u);
    EXPECT_FALSE(gm().inPlay.levelData->solution.sectionList[0].dragList.empty());

    engine::LogCapture log;
    session->StartAutoplay();
    session->RunSeconds(5);
    // The recording ends without a delivery, so the replay cannot confirm a solve. It logs the
    // question mark instead of the exclamation mark and stays paused in replay mode rather than
    // handing the level back.
    EXPECT_TRUE(log.Contains("solution playback done?")) << log.Text();
    EXPECT_FALSE(log.Contains("solution playback done!"));
    EXPECT_TRUE(gm().replay.isShowingSolution) << "it stays in replay mode";
    EXPECT_TRUE(gm().physicsPaused);
    EXPECT_FALSE(session->levelCompleted());
}

// A credit is spent when there is both a credit and a solution. With a solution but no credit a
// video is requested and the replay waits for it; without a solution the player gets a message and
// keeps the credit.
TEST_F(SolutionTest, TheHintButtonSpendsACreditOnlyForARecordedSolution) {
    struct Case {
        int credits;
        bool solution;
        int creditsAfter;
        int videos;
        bool replay;
        bool toast;
    } cases[] = {
        {2, true, 1, 0, true, false},  {1, true, 0, 0, true, false},  {0, true, 0, 1, false, false},
        {1, false, 1, 0, false, true}, {0, false, 0, 0, false, true},
    };
    StartGame({{9209, FixtureLevel("with_solution")}, {9210, FixtureLevel("one_ball")}});
    AdsHost::instance.Reset(&ads);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.credits << " credits, solution " << c.solution);
        // Entering the level anew also ends the previous case's replay and its paid hint.
        // Otherwise the second case would replay for nothing and its credit would not go from 1 to
        // 0.
        session->EnterLevel(c.solution ? 9209 : 9210);
        // AddSolutions takes a difference, so this sets the balance to the wanted number whatever
        // the case before left, going negative when it has to fall.
        gm().playerData->AddSolutions(c.credits - gm().playerData->solutions);
        ads.asked = 0;
        ui().toastText.clear();
        gm().HintButtonTapped();
        EXPECT_EQ(gm().playerData->solutions, c.creditsAfter);
        EXPECT_EQ(ads.asked, c.videos);
        EXPECT_EQ(gm().replay.isShowingSolution, c.replay);
        EXPECT_EQ(!ui().toastText.empty(), c.toast);
        if (c.videos) {
            // Plays the part of the video having been watched to its end. The replay starts then,
            // and the balance stays as it was: the video pays for this one replay and grants no
            // credit.
            ads.watched();
            EXPECT_TRUE(gm().replay.isShowingSolution) << "a watched video starts the replay";
            EXPECT_EQ(gm().playerData->solutions, c.creditsAfter);
        }
    }
}

TEST_F(SolutionTest, APaidHintStaysUntilTheLevelIsSolvedOrLeft) {
    StartGame({{9213, FixtureLevel("stars"), 100}, {9214, FixtureLevel("one_ball"), 101}});
    AdsHost::instance.Reset(&ads);
    session->EnterLevel(9213);
    // Leaves exactly one credit, so that every later replay in this test must come from the hint
    // already paid for, or from a video.
    gm().playerData->AddSolutions(1 - gm().playerData->solutions);
    gm().HintButtonTapped();
    ASSERT_TRUE(gm().replay.isShowingSolution);
    EXPECT_EQ(gm().playerData->solutions, 0);
    // Restarting during the replay, and again once it ran out, replays it for nothing.
    for (int k = 0; k < 2; ++k) {
        gm().RestartButtonTapped();
        session->Frame();
        EXPECT_TRUE(gm().replay.isShowingSolution) << "restart " << k;
        // Ends the replay by hand instead of playing it out. Physics has to be resumed as well,
        // because the replay had paused it.
        gm().replay.isShowingSolution = false;
        gm().ResumePhysics();
    }
    // The badge says it is free: a tick in place of "AD" and the video icon.
    EXPECT_EQ(ui().solutionsText, "");
    ASSERT_TRUE(ui().IconVideoRW->activeSelf());
    EXPECT_EQ(ui().IconVideoRW->GetComponent<engine::Image>()->sprite, IconArt::Get("check"));
    gm().HintButtonTapped();
    EXPECT_TRUE(gm().replay.isShowingSolution) << "the hint button replays it too";
    EXPECT_EQ(ads.asked, 0) << "no video for what was paid";
    EXPECT_EQ(gm().playerData->solutions, 0);

    // Solved: the next attempt pays again.
    session->StartAutoplay();
    // The bot follows the replay that is already showing until the level is solved, which uses up
    // the paid hint.
    ASSERT_TRUE(session->RunUntil([&] { return session->levelCompleted(); }, 30));
    gm().RestartButtonTapped();
    session->Frame();
    EXPECT_FALSE(gm().replay.isShowingSolution);
    gm().HintButtonTapped();
    // The balance is 0 by now, so paying again means a video. The counter is not reset in this
    // test: 1 here and 2 at the end.
    EXPECT_EQ(ads.asked, 1);

    // Left: another level and back, and the hint is to be paid for again.
    ads.watched();
    ASSERT_TRUE(gm().replay.isShowingSolution);
    session->EnterLevel(9214);
    // Coming straight back is enough to lose the paid hint, and the badge returns to the video
    // offer. The restart below must then start a plain attempt.
    session->EnterLevel(9213);
    EXPECT_EQ(ui().solutionsText, "AD");
    EXPECT_EQ(ui().IconVideoRW->GetComponent<engine::Image>()->sprite, IconArt::Get("video"));
    gm().RestartButtonTapped();
    session->Frame();
    EXPECT_FALSE(gm().replay.isShowingSolution);
    gm().HintButtonTapped();
    EXPECT_EQ(ads.asked, 2);
}

// ---- end to end ----

TEST_F(SolutionTest, ARecordedSolveReplayedByTheBotCompletesTheLevelAfterARestart) {
    StartGame({{9211, FixtureLevel("two_balls_wall"), 100}, {9212, FixtureLevel("one_ball"), 101}});
    const SolutionTool::Recording r = SolutionTool::Record(*session, 9211, TwoDragScript());
    ASSERT_TRUE(r.ok) << r.error;

    // The replay has to work from the stored recording and not from what the recording session
    // still held in memory.
    RestartGame();
    session->EnterLevel(9211);
    EXPECT_EQ(RecordJson::ToJson(gm().inPlay.levelData->solution), RecordJson::ToJson(r.solution))
        << "the recording outlives the run";
    // Read after the restart and before the bot plays, so the checks below measure this one solve:
    // one point more, and the same number of credits.
    const int score = gm().playerData->score;
    const int credits = gm().playerData->solutions;
    engine::LogCapture log;
    AutoplayBot& bot = session->StartAutoplay();
    ASSERT_TRUE(bot.started);
    ASSERT_TRUE(session->RunUntil([&] { return session->levelCompleted(); }, 60)) << log.Text();
    // Gives the game a few more frames after completion before its log, view and statistics are
    // checked.
    session->RunSeconds(0.1f);
    EXPECT_TRUE(log.Contains("solution playback done!"));
    EXPECT_TRUE(log.Contains("level completed"));
    EXPECT_FALSE(gm().physicsPaused);
    EXPECT_EQ(UIManager::state_, GameState::levelCompletedView);
    EXPECT_EQ(gm().playerData->score, score + 1);
    EXPECT_EQ(gm().playerData->solutions, credits) << "the bot spends no credit";
    auto stats = gm().localDB->GetLevelStats(9211);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->solved, 1);
    auto next = gm().localDB->GetLevelStats(9212);
    ASSERT_TRUE(next);
    // Completing the level must also unlock the one after it, which is why a second level was
    // added to the game.
    EXPECT_EQ(next->unlocked, 1);
}

// The shipped content built into one package per test, and a fresh player's session over it
// for each level a test plays.
class ShippedLevels : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so no test goes on with a
        // package that was not built.
        ASSERT_TRUE(ContentBuilder::BuildPackage(ZANDOR_SOURCE_DIR "/content", package, &error))
            << error;
    }

    std::vector<int> StageLevelIds() {
        auto db = LocalDB::OpenFile(package + "/" + GameGlobals::local_db, "0", &error);
        // An unopened database gives an empty list, with the reason left in error, and the callers
        // assert on that. The database is closed again on return, before a session opens the same
        // package.
        return db ? SolutionTool::StageLevels(*db) : std::vector<int>{};
    }

    std::unique_ptr<GameSession> OpenSession(int id) {
        // Each level gets a data folder of its own, so progress saved while playing one cannot
        // affect the next.
        return SolutionTool::OpenSession(package, tmp.path() + "/data-" + std::to_string(id),
                                         &error);
    }

    // The session's audio backend goes with it, before the next level's session opens.
    static void Close(std::unique_ptr<GameSession>& session) {
        session.reset();
        engine::Audio::SetBackend(nullptr);
    }

    testfolders::TempFolder tmp;
    // Must stay declared after tmp: members are initialised in order of declaration, and this path
    // is built from the folder.
    const std::string package = tmp.path() + "/package";
    std::string error;
};

TEST_F(ShippedLevels, EveryStageLevelIsCompletedByItsOwnHint) {
    const std::vector<int> ids = StageLevelIds();
    ASSERT_FALSE(ids.empty()) << error;
    for (int id : ids) {
        auto session = OpenSession(id);
        ASSERT_TRUE(session) << error;
        const SolutionTool::Verdict v = SolutionTool::Verify(*session, id, 120);
        // Not fatal, so one level whose hint fails does not hide the results of those after it.
        EXPECT_TRUE(v.completed) << "level " << id << ": " << v.why;
        Close(session);
    }
}

// A trap door swings down on the side away from the way on: once its ledge is dug, a straight
// dig on from where the ball lies gets through, with no door hanging across it. Every shipped
// level whose way runs through an opened door is here; 5-6 and 8-11 start their ball on a door
// that must stay shut.
TEST_F(ShippedLevels, AStraightDigOnFromAnOpenedDoorGetsThrough) {
    for (int id : {2513, 2515, 2708, 2713, 2714, 2812}) {
        // A new script for every level, so no strokes are carried over from the file read before.
        // Level 2513, for example, reads door_2513_obvious.json.
        StrokeScript script;
        const std::string file = std::string(ZANDOR_FIXTURES_DIR) + "/strokes/door_" +
                                 std::to_string(id) + "_obvious.json";
        ASSERT_TRUE(StrokeScript::Parse(ReadText(file), &script, &error)) << file << ": " << error;
        auto session = OpenSession(id);
        ASSERT_TRUE(session) << error;
        const SolutionTool::Recording r = SolutionTool::Record(*session, id, script);
        // Recording doubles as the check here: it succeeds when the strokes solve the level, so a
        // door hanging across the way shows up as an error.
        EXPECT_TRUE(r.ok) << "level " << id << ": " << r.error;
        Close(session);
    }
}

// A level is read before the first touch: every iron ball, box and bomb must still sit where the
// level puts it once the level has settled, not be thrown out of its clearing into the sand.
TEST_F(ShippedLevels, MovableObstaclesRestWhereTheLevelPutsThem) {
    auto db = LocalDB::OpenFile(package + "/" + GameGlobals::local_db, "0", &error);
    ASSERT_TRUE(db) << error;
    const std::vector<int> ids = SolutionTool::StageLevels(*db);
    // The ids are all that is needed, so the database is closed before the sessions open the same
    // package.
    db.reset();
    for (int id : ids) {
        auto session = OpenSession(id);
        ASSERT_TRUE(session) << error;
        session->EnterLevel(id);
        session->RunSeconds(1.0f);
        GameManager& gm = session->gm();
        for (engine::GameObject* obj : gm.inPlay.levelObjects) {
            const auto* o = obj->GetComponent<ObstacleScript>();
            // Skips level objects that are no obstacles and obstacles without a rigid body, which
            // physics cannot move anyway.
            if (!o || !obj->GetComponent<engine::Rigidbody2D>()) continue;
            const ObstacleType t = o->obstacle.type;
            if (t != ObstacleType::IronBall && t != ObstacleType::Box && t != ObstacleType::Bomb)
                continue;
            const engine::Vec3 p = obj->transform()->position();
            // Distance in the plane between where the obstacle lies after a second and where the
            // level data puts it. Up to one unit is allowed for settling.
            const float moved = (engine::Vec2{p.x, p.y} - o->obstacle.pos).Length();
            EXPECT_LT(moved, 1.0f) << "level " << id << ": " << obj->name() << " " << o->index
                                   << " moved " << moved << " to (" << p.x << ", " << p.y << ")";
        }
        Close(session);
    }
}

}  // namespace

namespace {

// A recording the game refuses to read (a stroke of more drag points than a section may hold)
// once replaced a good solution file; the tool now asks the reader's limits first.
TEST(RecordLimitsBeforeWriting, ARecordingBeyondTheLimitsIsRefusedWithTheLimitNamed) {
    Solution solution;
    solution.sectionList.emplace_back();
    // Exactly as many points as a section may hold, which must still pass. The single point added
    // afterwards tips it over, so an off-by-one in the check would fail one of the two
    // expectations.
    solution.sectionList[0].dragList.assign(RecordLimits::maxDragPoints, DragPos{100, 200});
    std::string why;
    EXPECT_TRUE(SolutionTool::WithinRecordLimits(solution, &why)) << why;
    solution.sectionList[0].dragList.push_back(DragPos{100, 200});
    EXPECT_FALSE(SolutionTool::WithinRecordLimits(solution, &why));
    // The reason has to name the field, so whoever records a stroke that is too long can tell
    // which limit was hit.
    EXPECT_NE(why.find("dragList"), std::string::npos) << why;
}

}  // namespace
