// Spikes, switches and gates in a level in play: a press and a pop are recorded as events of
// the solution and come back in its replay, a pop counts as a ball lost, and putting a moment
// back (undo) closes the gates and brings the ball back.
#include <gtest/gtest.h>

#include "actors/BallScript.h"
#include "actors/LinkedObstacles.h"
#include "game/LevelSnapshot.h"
#include "tests/session/play/GameTestSupport.h"

using namespace gametest;
using engine::Vec2;

namespace {

// No sand: the ball falls at once. Switch on its way, gate below it, basket under both.
LevelData OpenField(ObstacleType middle) {
    LevelData d;
    d.soilItems.assign(d.soilItems.size(), false);
    d.ballItems.push_back(BallItem{BallItem::BallColor::Green, {20, 58}, {20, 10}});
    Obstacle o;
    o.type = middle;
    o.pos = {20, 42};
    o.length = 10;
    d.obstacles.push_back(o);
    Obstacle gate;
    gate.type = ObstacleType::Gate;
    gate.pos = {20, 26};
    gate.length = 10;
    d.obstacles.push_back(gate);
    return d;
}

class LinkedObstaclePlayTest : public GameFixture {
  protected:
    const SolutionPlayback* FindEvent(PlaybackAction action) {
        for (const SolutionSection& s : gm().inPlay.levelData->solution.sectionList)
            for (const SolutionPlaybackFrame& f : s.playbackFrames)
                for (const SolutionPlayback& p : f.pList)
                    if (p.action == action) return &p;
        return nullptr;
    }
};

TEST_F(LinkedObstaclePlayTest, APressIsRecordedAndItsReplayOpensTheGate) {
    StartGame({{9301, OpenField(ObstacleType::Switch)}});
    session->EnterLevel(9301);
    gm().BeginRecordSolution();
    session->RunSeconds(0.2f);
    auto gates = LevelComponents<GateScript>();
    ASSERT_EQ(gates.size(), 1u);
    // Recording ends with the solve; the level restarts, so look at the record before that.
    int frames = 0;
    while (!gates[0]->open() && frames++ < 300) session->Frame();
    ASSERT_TRUE(gates[0]->open()) << "the falling ball pressed the switch";
    const SolutionPlayback* press = FindEvent(PlaybackAction::Press);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->item, PlaybackItem::obstacle);
    EXPECT_EQ(press->i, 0) << "the switch's index in the level's obstacles";
    // The ball settles in its cup a few seconds after it lands.
    for (int k = 0; k < 40 && gm().replay.isRecordingSolution; ++k) session->RunSeconds(0.5f);
    ASSERT_FALSE(gm().replay.isRecordingSolution) << "the ball came home through the open gate";

    gm().VideoRW();
    session->Frame();
    gates = LevelComponents<GateScript>();
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_FALSE(gates[0]->open());
    frames = 0;
    while (gm().replay.isShowingSolution && !gates[0]->open() && frames++ < 600)
        session->scene().StepFixed();
    EXPECT_TRUE(gates[0]->open()) << "the replay presses the switch where the recording did";
    EXPECT_TRUE(gm().physicsPaused) << "by the recorded event, not by the paused ball";
}

TEST_F(LinkedObstaclePlayTest, APopIsABallLostRecordedAndPutBackByTheSnapshot) {
    StartGame({{9302, OpenField(ObstacleType::Spike)}});
    session->EnterLevel(9302);
    LevelSnapshot before;
    before.Capture(gm().inPlay.levelObjects, {gm().attempt.ballsLeft, gm().attempt.starsCollected,
                                              gm().attempt.wrongDeliveries});
    gm().BeginRecordSolution();
    session->RunSeconds(2);
    auto* ball = LevelComponents<BallScript>().at(0);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    EXPECT_EQ(gm().attempt.wrongDeliveries, 1);
    EXPECT_EQ(gm().attempt.ballsLeft, 1);
    const SolutionPlayback* pop = FindEvent(PlaybackAction::Pop);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->item, PlaybackItem::ball);
    EXPECT_EQ(pop->i, 0);
    const LevelSnapshot::Counters c = before.Restore(gm().inPlay.levelObjects);
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    EXPECT_EQ(c.wrongDeliveries, 0);
}

TEST_F(LinkedObstaclePlayTest, ThePutBackMomentClosesAGateThatOpenedAfterIt) {
    StartGame({{9303, OpenField(ObstacleType::Switch)}});
    session->EnterLevel(9303);
    LevelSnapshot before;
    before.Capture(gm().inPlay.levelObjects, {gm().attempt.ballsLeft, gm().attempt.starsCollected,
                                              gm().attempt.wrongDeliveries});
    auto* gate = LevelComponents<GateScript>().at(0);
    auto* sw = LevelComponents<SwitchScript>().at(0);
    int frames = 0;
    while (!gate->open() && frames++ < 300) session->Frame();
    ASSERT_TRUE(gate->open());
    before.Restore(gm().inPlay.levelObjects);
    EXPECT_FALSE(gate->open());
    EXPECT_FALSE(sw->pressed());
}

}  // namespace
