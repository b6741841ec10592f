// The digs of a player who has not read the level (the probes of the level tool) and how the
// tool plays them: what each probe digs, and that a play ends when the level is won or nothing
// moves any more.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "tests/session/play/GameTestSupport.h"
#include "tools/Probes.h"
#include "tools/SolutionTool.h"

using namespace gametest;
using engine::Vec2;

namespace {

// The balls swap sides on the way down, green from x = 10 to 30 and blue from 30 to 10, so their
// ways cross and a probe that mixed up the baskets would show.
LevelData TwoBalls() {
    LevelData d;
    d.ballItems.push_back(BallItem{BallItem::BallColor::Green, {10, 58}, {30, 10}});
    d.ballItems.push_back(BallItem{BallItem::BallColor::Blue, {30, 60}, {10, 14}});
    return d;
}

TEST(Probes, ScribblesChainFromEachBallDownwardsIntoItsBasketInsideTheDiggableWidth) {
    const LevelData level = TwoBalls();
    const std::vector<Probes::Try> tries = Probes::Scribbles(level, 50, 7);
    ASSERT_EQ(tries.size(), 50u);
    std::array<int, 4> strokesPerBall{};  // how often a ball got 0..3 strokes
    for (const Probes::Try& t : tries) {
        // Runs through the whole try across both balls. The strokes lie in one flat list, and the
        // next ball's strokes begin right after the one that reached the basket.
        size_t k = 0;
        for (const BallItem& ball : level.ballItems) {
            ASSERT_LT(k, t.size());
            EXPECT_EQ(t[k].front(), ball.startPos);
            int strokes = 0;
            Vec2 at = ball.startPos;
            while (true) {
                const Probes::Dig& dig = t[k++];
                ++strokes;
                ASSERT_EQ(dig.size(), 2u);
                EXPECT_EQ(dig.front(), at) << "each stroke starts where the last one ended";
                EXPECT_LT(dig.back().y, at.y) << "every stroke goes down";
                at = dig.back();
                // The mouth is compared exactly, so the last stroke has to end on that very point.
                // The limits below therefore apply to the bends in between and not to the end.
                if (at == Probes::BasketMouth(ball)) break;
                EXPECT_GE(at.x, 4.5f);
                EXPECT_LE(at.x, 35.5f);
                EXPECT_GT(at.y, Probes::BasketMouth(ball).y);
                ASSERT_LT(k, t.size()) << "the last stroke of a ball ends in its basket";
            }
            ASSERT_LE(strokes, 3);
            ++strokesPerBall[strokes];
        }
        // No strokes may be left over once the last ball is home.
        EXPECT_EQ(k, t.size());
    }
    // With 100 balls in 50 tries, each length of one to three strokes has to turn up more than ten
    // times, so the scribbles do not settle on one shape.
    for (int n = 1; n <= 3; ++n) EXPECT_GT(strokesPerBall[n], 10) << n << " strokes";
}

TEST(Probes, TheSameSeedScribblesTheSameAndAnotherSeedOtherwise) {
    const LevelData level = TwoBalls();
    EXPECT_EQ(Probes::Scribbles(level, 20, 2301), Probes::Scribbles(level, 20, 2301));
    EXPECT_NE(Probes::Scribbles(level, 20, 2301), Probes::Scribbles(level, 20, 2302));
}

TEST(Probes, DetoursTryEveryChoiceOfSidesAtMidHeightAndDropIntoTheBasket) {
    const LevelData level = TwoBalls();
    const std::vector<Probes::Try> tries = Probes::Detours(level);
    // Two balls with a left and a right side each give 2 * 2 = 4 tries. The set below proves that
    // the four combinations differ.
    ASSERT_EQ(tries.size(), 4u);
    std::set<std::pair<float, float>> sides;
    for (const Probes::Try& t : tries) {
        ASSERT_EQ(t.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const BallItem& ball = level.ballItems[i];
            const Vec2 mouth = Probes::BasketMouth(ball);
            ASSERT_EQ(t[i].size(), 4u);
            EXPECT_EQ(t[i][0], ball.startPos);
            EXPECT_TRUE(t[i][1].x == 4.5f || t[i][1].x == 35.5f);
            // Halfway between the start and the mouth: for the blue ball (60 + 14.85) / 2 =
            // 37.425.
            EXPECT_FLOAT_EQ(t[i][1].y, (ball.startPos.y + mouth.y) / 2);
            EXPECT_EQ(t[i][2], (mouth + Vec2{0, 6})) << "a straight drop over the basket";
            EXPECT_EQ(t[i][3], mouth);
        }
        sides.insert({t[0][1].x, t[1][1].x});
    }
    EXPECT_EQ(sides.size(), 4u);
}

TEST(Probes, TheStraightDigGoesFromEachBallToItsBasket) {
    const LevelData level = TwoBalls();
    const Probes::Try t = Probes::Straight(level);
    ASSERT_EQ(t.size(), 2u);
    // The dig ends at the basket's mouth, 0.85 above the basket's position: 14 + 0.85 = 14.85.
    EXPECT_EQ(t[1], (Probes::Dig{{30, 60}, {10, 14.85f}}));
}

class PlayDigsTest : public GameFixture {};

// The ball of a level with nothing in the way.
LevelData OpenField() {
    LevelData d;
    d.ballItems.push_back(BallItem{BallItem::BallColor::Green, {20, 58}, {20, 10}});
    return d;
}

TEST_F(PlayDigsTest, AWayIntoTheBasketCompletesAndAWayNowhereEndsOnceTheBallLiesStill) {
    StartGame({{9101, OpenField()}});
    const SolutionTool::Verdict home =
        SolutionTool::PlayDigs(*session, 9101, Probes::Straight(OpenField()), 20);
    EXPECT_TRUE(home.completed) << home.why;

    // A short dig sideways: the ball rolls into its end and stays there.
    const SolutionTool::Verdict stuck =
        SolutionTool::PlayDigs(*session, 9101, {{{20, 58}, {30, 50}}}, 20);
    // Both plays run in one session on the same level. One ball left after the second shows that
    // the level was set up anew, as the first play had delivered it.
    EXPECT_FALSE(stuck.completed);
    // The limit passed in is 20 seconds, so ending before 10 means the play stopped because of the
    // resting ball and not because time ran out.
    EXPECT_LT(stuck.gameSeconds, 10.0f) << "the play waits for nothing once nothing moves";
    EXPECT_EQ(gm().attempt.ballsLeft, 1);
}

}  // namespace
