/*
 * Drives a LevelDraft through placing, moving, stretching, painting and undoing, and reads each
 * outcome from level(). Place hands back an optional Pick, a kind plus an index into the level's
 * lists, and the later edits take that Pick as their handle. Edits answer with a bool or an empty
 * optional when refused, so the tests can tell a clamped value from a rejected one. Undo and redo
 * are checked by comparing whole levels, the stored solution included.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/LevelDraft.h"

namespace {

using Pick = LevelDraft::Pick;
using PickKind = LevelDraft::PickKind;

LevelDraft::Item Ball(BallItem::BallColor c = BallItem::BallColor::Green) {
    LevelDraft::Item item;
    item.ball = true;
    item.color = c;
    return item;
}

LevelDraft::Item Thing(ObstacleType t) {
    LevelDraft::Item item;
    item.type = t;
    return item;
}

// The proof has to come last, since a Place after Prove would clear it again. Two sections give
// the solution content, which the undo check needs to tell a restored solution from an empty one.
LevelDraft Proven() {
    LevelDraft d;
    d.Place(Ball(), {20, 50});
    Solution solve;
    solve.sectionList.resize(2);
    d.Prove(solve);
    return d;
}

TEST(LevelDraftTest, PlacingSnapsToTheHalfGridAndBringsTheBasket) {
    LevelDraft d;
    // Each coordinate goes to its nearest half: 10.3 becomes 10.5 and 50.8 becomes 51.0. The
    // basket is measured from the snapped ball, not from the point asked for.
    const auto ball = d.Place(Ball(BallItem::BallColor::Blue), {10.3f, 50.8f});
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->kind, PickKind::Ball);
    const BallItem& b = d.level().ballItems[0];
    EXPECT_EQ(b.startPos, (engine::Vec2{10.5f, 51.0f}));
    EXPECT_EQ(b.ballColor, BallItem::BallColor::Blue);
    EXPECT_EQ(b.basketPos, (engine::Vec2{10.5f, 51.0f - LevelDraft::kBasketDrop}));
    // The same point now stays as given, so snapping is read at each edit and not fixed when the
    // ball is placed.
    d.snapping = false;
    d.Move(*ball, {10.3f, 50.8f});
    EXPECT_FLOAT_EQ(d.level().ballItems[0].startPos.x, 10.3f);
}

TEST(LevelDraftTest, NothingGoesUnderTheInterfaceOrOffTheField) {
    LevelDraft d;
    // Both limits are y coordinates, not margins: a wall asked for at y 70 stops at 55, and one
    // moved to y 2 stops at 9.
    d.coveredAbove = 55;
    d.coveredBelow = 9;
    const auto wall = d.Place(Thing(ObstacleType::Wall), {60, 70});
    ASSERT_TRUE(wall);
    EXPECT_EQ(d.level().obstacles[0].pos, (engine::Vec2{LevelRules::maxX, 55}));
    d.Move(*wall, {-5, 2});
    EXPECT_EQ(d.level().obstacles[0].pos, (engine::Vec2{LevelRules::minX, 9}));
    // A ball placed low keeps its basket on the free field too.
    d.Place(Ball(), {20, 20});
    // The usual drop from y 20 would end below the lower limit, so the basket stops at 9 and hangs
    // closer to its ball.
    EXPECT_EQ(d.level().ballItems[0].basketPos.y, 9);
    EXPECT_TRUE(LevelRules::Check(d.level(), false, nullptr));
}

TEST(LevelDraftTest, HandlesStopAtTheKindsRangeAndAnglesSnapTo15Degrees) {
    LevelDraft d;
    const auto board = d.Place(Thing(ObstacleType::Board), {20, 30});
    // An out-of-range length is clamped and still counts as a successful stretch: 100 gives the
    // kind's maximum and 0.1 its minimum.
    EXPECT_TRUE(d.Stretch(*board, 100, 3));
    EXPECT_EQ(d.level().obstacles[0].length, LevelRules::KindOf(ObstacleType::Board).length.max);
    d.Stretch(*board, 0.1f, 3);
    EXPECT_EQ(d.level().obstacles[0].length, LevelRules::KindOf(ObstacleType::Board).length.min);
    EXPECT_TRUE(d.Rotate(*board, 37));
    // 37 lies 7 from 30 and 8 from 45, so it goes down.
    EXPECT_EQ(d.level().obstacles[0].rotation, 30);
    EXPECT_TRUE(d.Rotate(*board, 400));
    // A full turn is taken off first: 400 - 360 = 40, which is nearer to 45 than to 30.
    EXPECT_EQ(d.level().obstacles[0].rotation, 45);
    // A peg has no size to stretch; a cut hole has two.
    const auto peg = d.Place(Thing(ObstacleType::Peg), {10, 30});
    EXPECT_FALSE(d.Stretch(*peg, 20, 3));
    const auto hole = d.Place(Thing(ObstacleType::CutHole), {30, 30});
    EXPECT_TRUE(d.Stretch(*hole, 12, 40));
    // Index 2, because the board and the peg were placed before the hole.
    EXPECT_EQ(d.level().obstacles[2].radius, LevelRules::KindOf(ObstacleType::CutHole).radius.max);
    d.Place(Ball(), {20, 50});
    std::string why;
    EXPECT_TRUE(LevelRules::Check(d.level(), false, &why)) << why;
    // The title screen's kinds are not in the palette.
    EXPECT_FALSE(d.Place(Thing(ObstacleType::Logo_zan), {20, 20}));
}

TEST(LevelDraftTest, CountsStopAtTheRules) {
    LevelDraft d;
    // The balls all share one spot, so overlap is no ground for refusal and only the count can
    // stop the next one.
    for (int i = 0; i < LevelRules::maxBalls; ++i) EXPECT_TRUE(d.Place(Ball(), {20, 50}));
    EXPECT_FALSE(d.Place(Ball(), {20, 50}));
    for (int i = 0; i < LevelRules::maxObstacles; ++i)
        EXPECT_TRUE(d.Place(Thing(ObstacleType::Peg), {20, 40}));
    EXPECT_FALSE(d.Place(Thing(ObstacleType::Peg), {20, 40}));
}

TEST(LevelDraftTest, EveryEditClearsTheProof) {
    using Edit = std::function<bool(LevelDraft&)>;
    // Each edit must really change the level Proven() builds, as its result is expected to be
    // true. Index 0 names that level's single ball and the basket that came with it.
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"place",
         [](LevelDraft& d) {
             return d.Place(Thing(ObstacleType::Star), {5, 5}).has_value();
         }},
        {"move",
         [](LevelDraft& d) {
             return d.Move(Pick{PickKind::Basket, 0}, {30, 10});
         }},
        {"remove",
         [](LevelDraft& d) {
             return d.Remove(Pick{PickKind::Ball, 0});
         }},
        {"paint",
         [](LevelDraft& d) {
             return d.PaintSoil({4, 76}, true);
         }},
        {"clear all", [](LevelDraft& d) { return d.FillAll(false); }},
        {"theme", [](LevelDraft& d) { return d.SetTheme(3, 16); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // A fresh draft for each edit keeps one edit's history out of the next one's undo.
        LevelDraft d = Proven();
        ASSERT_TRUE(d.proven());
        EXPECT_TRUE(edit(d));
        EXPECT_FALSE(d.proven());
        EXPECT_TRUE(d.level().solution.IsEmpty());
        // Undo brings the proven level back, proof and all.
        EXPECT_TRUE(d.Undo());
        EXPECT_TRUE(d.proven());
        EXPECT_FALSE(d.level().solution.IsEmpty());
    }
}

TEST(LevelDraftTest, FiftyAndMoreStepsUndoAndRedo) {
    LevelDraft d;
    // states[0] is the untouched level and states[i] the level after i edits, which is what the
    // undo and redo loops index by.
    std::vector<LevelData> states = {d.level()};
    for (int i = 0; i < 60; ++i) {
        const bool filled = i % 2 == 1;
        // If the first paint returns false, the opposite fill is tried at the same point, so each
        // pass makes one successful edit. The points repeat after 40 passes: i = 40 paints at (4,
        // 4) again, as i = 0 did.
        ASSERT_TRUE(d.PaintSoil({4.0f + 8 * (i % 5), 4.0f + 8 * (i / 5 % 8)}, filled) ||
                    d.PaintSoil({4.0f + 8 * (i % 5), 4.0f + 8 * (i / 5 % 8)}, !filled));
        states.push_back(d.level());
    }
    // Walks back through 50 of the 60 edits, from states[59] to states[10]; the depth beyond that
    // is left open.
    for (int i = 60; i > 60 - 50; --i) {
        ASSERT_TRUE(d.Undo()) << i;
        EXPECT_EQ(d.level(), states[i - 1]) << i;
    }
    // Starts where the undo loop stopped, at states[10], and climbs to states[60], after which
    // nothing is left to redo.
    for (int i = 60 - 50; i < 60; ++i) {
        ASSERT_TRUE(d.Redo()) << i;
        EXPECT_EQ(d.level(), states[i + 1]) << i;
    }
    EXPECT_FALSE(d.Redo());
    // A new edit after an undo drops what could be redone.
    d.Undo();
    d.FillAll(true);
    EXPECT_FALSE(d.CanRedo());
}

TEST(LevelDraftTest, ADragUndoesAsOneStep) {
    LevelDraft d;
    const auto ball = d.Place(Ball(), {10, 50});
    d.BeginGesture();
    // Twenty moves take x from 11 to 30. The first undo skips them all, back to 10, and the second
    // takes away the ball, whose placing came before the gesture.
    for (int k = 1; k <= 20; ++k) d.Move(*ball, {10.0f + k, 50});
    d.EndGesture();
    EXPECT_EQ(d.level().ballItems[0].startPos.x, 30);
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.level().ballItems[0].startPos.x, 10);
    ASSERT_TRUE(d.Undo());
    EXPECT_TRUE(d.level().ballItems.empty());
}

TEST(LevelDraftTest, PicksTheNearestThingAlongAWall) {
    LevelDraft d;
    const auto wall = d.Place(Thing(ObstacleType::Wall), {20, 30});
    d.Stretch(*wall, 20, 3);
    const auto ball = d.Place(Ball(), {5, 50});
    // This point is 8 units from the wall's centre but only half a unit from its line, so distance
    // must be measured to the whole length.
    EXPECT_EQ(d.PickAt({28, 30.5f}), wall);
    EXPECT_EQ(d.PickAt({5.5f, 50}), ball);
    EXPECT_EQ(d.PickAt({5, 20.5f}), (Pick{PickKind::Basket, 0}));
    EXPECT_FALSE(d.PickAt({35, 60}));
}

}  // namespace
