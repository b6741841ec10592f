// A stroke digs along the finger's path however many of its corners fall between two frames: a
// fast stroke through a corner (a star placed there, say) takes the same sand at any frame rate.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/session/play/GameTestSupport.h"

using namespace gametest;
using engine::Vec2;

namespace {

TEST(TouchTrail, MovesBetweenTwoFramesAreKeptInOrder) {
    engine::Input input;
    input.PointerDown(0, {10, 10});
    input.BeginFrame();
    input.PointerMove(0, {20, 10});
    input.PointerMove(0, {20, 30});
    input.PointerMove(0, {40, 30});
    input.BeginFrame();
    ASSERT_EQ(input.touches().size(), 1u);
    const engine::Touch& t = input.touches()[0];
    EXPECT_EQ(t.phase, engine::TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vec2{40, 30}));
    EXPECT_EQ(t.deltaPosition, (Vec2{30, 20}));
    ASSERT_EQ(t.trail.size(), 2u);
    EXPECT_EQ(t.trail[0], (Vec2{20, 10}));
    EXPECT_EQ(t.trail[1], (Vec2{20, 30}));
    input.PointerMove(0, {50, 30});
    input.BeginFrame();
    EXPECT_TRUE(input.touches()[0].trail.empty()) << "one move: no trail";
}

class StrokePathTest : public GameFixture {
  protected:
    // Sand dug by a stroke A -> corner -> B whose moves all arrive in one frame (`corner` sent
    // or not), against the same stroke traced frame by frame.
    float DugInOneFrame(bool withCorner) {
        session->EnterLevel(9701);
        const float before = SandArea();
        engine::Input& in = session->scene().input();
        in.PointerDown(0, gm().WorldToScreen(a_));
        session->Frame();
        if (withCorner) in.PointerMove(0, gm().WorldToScreen(corner_));
        in.PointerMove(0, gm().WorldToScreen(b_));
        session->Frame();
        in.PointerUp(0, gm().WorldToScreen(b_));
        session->Frame();
        return before - SandArea();
    }
    float DugFrameByFrame() {
        session->EnterLevel(9701);
        const float before = SandArea();
        session->Stroke({a_, corner_, b_}, 20.0f);
        return before - SandArea();
    }
    const Vec2 a_{8, 30}, corner_{20, 44}, b_{32, 30};
};

TEST_F(StrokePathTest, AStrokeGoesRoundACornerPassedBetweenTwoFrames) {
    LevelData d = FixtureLevel("one_ball");
    d.ballItems[0].startPos = Vec2{20, 60};
    d.ballItems[0].basketPos = Vec2{20, 10};
    StartGame({{9701, d}});
    const float traced = DugFrameByFrame();
    const float fast = DugInOneFrame(true);
    const float chord = DugInOneFrame(false);
    EXPECT_NEAR(fast, traced, traced * 0.02f) << "the same sand at any speed";
    EXPECT_LT(chord, traced * 0.8f) << "the straight chord digs visibly less";
}

}  // namespace
