// A star a ball takes flies to the counter in the top bar, which counts it when it lands and
// gives it back when the level restarts; levels without stars show no counter.
#include <gtest/gtest.h>

#include "engine/widgets/Text.h"
#include "tests/session/play/GameTestSupport.h"
#include "ui/StarCounterView.h"

using namespace gametest;
using engine::Vec2;

namespace {

class StarCounterTest : public GameFixture {};

TEST_F(StarCounterTest, ATakenStarFliesToTheCounterAndIsCountedWhenItLands) {
    LevelData d = FixtureLevel("one_ball");
    const Vec2 from = d.ballItems[0].startPos, to = d.ballItems[0].basketPos + Vec2{0, 1};
    Obstacle star;
    star.type = ObstacleType::Star;
    star.pos = Vec2{from.x, 35};
    d.obstacles.push_back(star);
    StartGame({{9801, d}, {9802, FixtureLevel("one_ball")}});
    session->EnterLevel(9801);
    session->Frame();
    StarCounterView& counter = *StarCounterView::instance;
    ASSERT_TRUE(counter.counter->activeInHierarchy());
    EXPECT_EQ(counter.count->text, "0/1");
    session->Stroke({from, to});
    ASSERT_TRUE(session->RunUntil([&] { return gm().attempt.starsCollected == 1; }, 10));
    session->Frame();
    EXPECT_EQ(counter.flying(), 1) << "the star is on its way";
    EXPECT_EQ(counter.shown(), 0) << "and counted only when it lands";
    session->RunSeconds(StarCounterView::kFlightSeconds + 0.1f);
    EXPECT_EQ(counter.flying(), 0);
    EXPECT_EQ(counter.count->text, "1/1");
    gm().RestartButtonTapped();
    session->RunSeconds(0.2f);
    EXPECT_EQ(counter.count->text, "0/1") << "a restart gives the star back";
    session->EnterLevel(9802);
    session->RunSeconds(0.1f);
    EXPECT_FALSE(counter.counter->activeInHierarchy()) << "no stars, no counter";
}

}  // namespace
