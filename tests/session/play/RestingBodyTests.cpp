// A heavy obstacle that has rested long enough to sleep falls as soon as a channel is dug just
// under it, however the channel's round end meets the hole it sits in; a channel further down
// leaves it where it is.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "actors/ObstacleScript.h"
#include "engine/physics/Physics.h"
#include "game/templates/Tuning.h"
#include "terrain/TerrainService.h"

using namespace gametest;
using engine::Vec2;

namespace {

struct HeavyCase {
    const char* name;
    ObstacleType type;
    float radius;
    float strokeTop;  // how far below the obstacle's centre the stroke starts
    bool falls;
};

class RestingBodyTest : public GameFixture, public ::testing::WithParamInterface<HeavyCase> {};

TEST_P(RestingBodyTest, AChannelJustUnderASleepingHeavyObstacleDropsIt) {
    const HeavyCase& k = GetParam();
    LevelData level = FixtureLevel("one_ball");
    const Vec2 at{22, 40};
    Obstacle o;
    o.type = k.type;
    o.pos = at;
    o.radius = k.radius;
    level.obstacles.push_back(o);
    StartGame({{9401, level}});
    session->EnterLevel(9401);
    session->RunSeconds(4);  // settled in its hole and asleep
    engine::Rigidbody2D* body = nullptr;
    for (ObstacleScript* s : LevelComponents<ObstacleScript>())
        if (s->obstacle.type == k.type) body = s->rigidbody;
    ASSERT_TRUE(body);
    ASSERT_FALSE(body->IsAwake()) << "the obstacle is asleep before the stroke";
    const float rest = body->position().y;
    // Straight down, from below the obstacle: the way a player digs under it.
    session->Stroke({{at.x, at.y - k.strokeTop}, {at.x, at.y - k.strokeTop - 10}});
    session->RunSeconds(2);
    if (k.falls)
        EXPECT_LT(body->position().y, rest - 3) << "it drops into the channel";
    else
        EXPECT_NEAR(body->position().y, rest, 0.3f) << "sand is left under it";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RestingBodyTest,
    ::testing::Values(
        // The stroke's round end takes the iron ball's lower part, leaving a waist narrower
        // than the ball between its hole and the channel.
        HeavyCase{"IronBallWaist", ObstacleType::IronBall, Tuning::kIronBallRadius, 4, true},
        HeavyCase{"IronBallTouching", ObstacleType::IronBall, Tuning::kIronBallRadius, 5, true},
        HeavyCase{"IronBallSandBelow", ObstacleType::IronBall, Tuning::kIronBallRadius, 8, false},
        HeavyCase{"BombWaist", ObstacleType::Bomb, Tuning::kBombRadius, 4.5f, true},
        HeavyCase{"BombSandBelow", ObstacleType::Bomb, Tuning::kBombRadius, 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// An iron ball on a sloping wall, held by the sand on its downhill side, has slept there; a
// stroke that digs that sand away, drawn in live play with the world stepping under it, sets it
// rolling down the wall.
TEST_F(GameFixture, AnIronBallAsleepOnARoofRollsOnceTheSandHoldingItIsDug) {
    StartGame({{9402, FixtureLevel("iron_on_roof")}});
    session->EnterLevel(9402);
    session->RunSeconds(4);
    engine::Rigidbody2D* body = nullptr;
    for (ObstacleScript* s : LevelComponents<ObstacleScript>())
        if (s->obstacle.type == ObstacleType::IronBall) body = s->rigidbody;
    ASSERT_TRUE(body);
    ASSERT_FALSE(body->IsAwake()) << "the iron ball is asleep on the roof before the stroke";
    ASSERT_FALSE(body->TouchesOnly(TerrainService::kSoilMask)) << "it rests on the wall";
    const Vec2 rest = body->position();
    // Down the sand beside it, then along the roof past its end.
    session->Stroke(
        {{rest.x + 3.5f, rest.y + 5}, {rest.x + 3, rest.y - 0.8f}, {rest.x + 14, rest.y - 4.8f}});
    session->RunSeconds(2);
    EXPECT_GT(body->position().x, rest.x + 4) << "it rolls down the roof";
    EXPECT_LT(body->position().y, rest.y - 1.5f);
}

}  // namespace
