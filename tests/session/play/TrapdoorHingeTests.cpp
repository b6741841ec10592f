// A trap door's hinge is round: a ball that lands on the hinge of a door hanging down rolls off
// it, on either side, instead of resting on the door's end.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/BallScript.h"
#include "tests/session/play/GameTestSupport.h"

using namespace gametest;
using engine::Vec2;

namespace {

class TrapdoorHingeTest : public GameFixture {};

TEST_F(TrapdoorHingeTest, ABallLandingOnTheHingeOfAHangingDoorRollsOff) {
    // No sand: the ball drops from its start straight onto the hinge at (20, 40).
    const Vec2 hinge{20, 40};
    std::vector<ExtraLevel> levels;
    const float offsets[] = {0.3f, -0.3f, 0.0f};
    int id = 9601;
    for (float dx : offsets) {
        LevelData d;
        d.soilItems.assign(GameGlobals::soilColumns * GameGlobals::soilRows, false);
        d.ballItems.push_back(BallItem{BallItem::BallColor::Green, {hinge.x + dx, 50}, {5, 10}});
        Obstacle door;
        door.type = ObstacleType::Trapdoor;
        door.rotation = 90;  // the door hangs down from its hinge
        door.length = 8;
        door.pos = hinge - Vec2{0, door.length / 2};
        d.obstacles.push_back(door);
        levels.push_back({id++, d});
    }
    StartGame(levels);
    for (const ExtraLevel& level : levels) {
        session->EnterLevel(level.id);
        auto balls = LevelComponents<BallScript>();
        ASSERT_EQ(balls.size(), 1u);
        session->RunSeconds(4);
        const engine::Vec3 p = balls[0]->transform()->position();
        SCOPED_TRACE(testing::Message() << "ball from x " << level.data.ballItems[0].startPos.x
                                        << " ends at " << p.x << ", " << p.y);
        EXPECT_LT(p.y, hinge.y) << "the ball does not stay on top of the hinge";
    }
}

}  // namespace
