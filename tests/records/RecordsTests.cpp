/*
 * Pins the values and conversions of the record types themselves, without any JSON. World
 * coordinates and angles become whole hundredths by truncation, are clamped when they do not fit,
 * and come back within one hundredth. Further tests fix the defaults of a new level and obstacle,
 * the layout of the soil grid and the template name of each kind. Those defaults matter beyond
 * this code, because the JSON reader leaves them in place for absent keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "records/GameGlobals.h"
#include "records/LevelData.h"
#include "records/Solution.h"

namespace {

struct TruncationCase {
    float world;
    int pathUnits;
};

class TruncationTest : public testing::TestWithParam<TruncationCase> {};

// Each value is used with both signs. Truncation toward zero is symmetric, so the mirrored
// coordinate must give the negated result; rounding down would turn -1.237 into -124 instead of
// -123. The angle takes the same conversion as the position.
TEST_P(TruncationTest, DragPosAndPlaybackTruncateTowardZero) {
    const auto [world, expected] = GetParam();
    const DragPos drag(engine::Vec2{world, -world});
    EXPECT_EQ(drag.x, expected);
    EXPECT_EQ(drag.y, -expected);

    const SolutionPlayback p(PlaybackItem::obstacle, 4, {world, -world}, world,
                             PlaybackAction::Explode);
    EXPECT_EQ(p.item, PlaybackItem::obstacle);
    EXPECT_EQ(p.i, 4);
    EXPECT_EQ(p.x, expected);
    EXPECT_EQ(p.y, -expected);
    EXPECT_EQ(p.angle, expected);
    EXPECT_EQ(p.action, PlaybackAction::Explode);
}

// 0.29f is stored as slightly less than 0.29. Multiplied by 100 in float it rounds up to 29, while
// a product in double would stay below 29 and truncate to 28, so this row fixes the precision of
// the calculation.
INSTANTIATE_TEST_SUITE_P(Values, TruncationTest,
                         testing::Values(TruncationCase{-1.237f, -123}, TruncationCase{1.237f, 123},
                                         TruncationCase{-0.009f, 0}, TruncationCase{0.999f, 99},
                                         TruncationCase{39.995f, 3999}, TruncationCase{0.29f, 29},
                                         TruncationCase{-359.999f, -35999},
                                         TruncationCase{0.0f, 0}));

// Casting a float outside the range of the integer type is undefined in C++, so the clamp has to
// come before the cast. NaN has no nearest integer and becomes 0.
TEST(PathUnitsTest, OutOfRangeValuesClampInsteadOfOverflowing) {
    EXPECT_EQ(ToPathUnits(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(ToPathUnits(1e30f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ToPathUnits(-1e30f), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ToPathUnits(std::numeric_limits<float>::infinity()),
              std::numeric_limits<std::int32_t>::max());
}

// Truncation loses less than one hundredth; the float that holds the read-back value adds at
// most its own rounding, which matters only for large values.
void ExpectWithinOneHundredth(float back, float recorded) {
    // Twice the gap to the next larger float. Near 100 this is about 0.000015, so the bound stays
    // close to 0.01.
    const double slack =
        2.0 * (std::nextafter(std::fabs(recorded), INFINITY) - std::fabs(recorded));
    // ASSERT leaves only this helper, so the loops that call it go on to the next value.
    ASSERT_LT(std::fabs(double(back) - double(recorded)), 0.01 + slack) << recorded;
}

// Recorded positions cover the field and a margin around it; angles a few turns either way.
TEST(PathUnitsTest, ReadBackIsWithinOneHundredthOfTheRecordedValue) {
    // The step is no multiple of a hundredth, so the values fall at many different places between
    // two stored units. While x runs from -120 to 120, y runs from 200 down to -40.
    for (float v = -120.0f; v <= 120.0f; v += 0.00731f) {
        const DragPos drag(engine::Vec2{v, 80.0f - v});
        ExpectWithinOneHundredth(drag.ToVector2().x, v);
        ExpectWithinOneHundredth(drag.ToVector2().y, 80.0f - v);
    }
    for (float a = -1080.0f; a <= 1080.0f; a += 0.0173f) {
        const SolutionPlayback p(PlaybackItem::ball, 0, {a, a}, a, PlaybackAction::Default);
        ExpectWithinOneHundredth(p.ToEulerAngle().z, a);
        ExpectWithinOneHundredth(p.ToVector2().x, a);
    }
}

TEST(SolutionPlaybackTest, VectorAndEulerViews) {
    SolutionPlayback p;
    p.x = -123;
    p.y = 4567;
    p.angle = 9050;
    // Stored hundredths are divided back: -123 gives -1.23 and an angle of 9050 gives 90.5 degrees
    // about z. The z of the three-part position is the argument, passed through unchanged.
    EXPECT_EQ(p.ToVector2(), (engine::Vec2{-1.23f, 45.67f}));
    EXPECT_EQ(p.ToVector3(2.5f), (engine::Vec3{-1.23f, 45.67f, 2.5f}));
    EXPECT_EQ(p.ToEulerAngle(), (engine::Vec3{0.0f, 0.0f, 90.5f}));
}

TEST(LevelDataTest, NewDescriptionHasSandEverywhereButTheTwoTopRows) {
    const LevelData level;
    ASSERT_EQ(level.soilItems.size(),
              static_cast<size_t>(GameGlobals::soilColumns * GameGlobals::soilRows));
    for (int row = 0; row < GameGlobals::soilRows; ++row) {
        for (int column = 0; column < GameGlobals::soilColumns; ++column) {
            // Items are stored row by row, five to a row, and rows 8 and 9 are the empty ones.
            // SoilIndex has to follow the same order: column 4 in row 9 is 4 + 9 * 5 = 49.
            EXPECT_EQ(level.soilItems[static_cast<size_t>(column + row * 5)], row < 8)
                << "column " << column << " row " << row;
        }
    }
    EXPECT_TRUE(level.ballItems.empty());
    EXPECT_TRUE(level.obstacles.empty());
    EXPECT_TRUE(level.solution.IsEmpty());
    EXPECT_EQ(level.level_id, 0);
    EXPECT_EQ(LevelData::SoilIndex(4, 9), 49);
    EXPECT_EQ(LevelData::SoilIndex(2, 1), 7);
}

TEST(LevelDataTest, NumberedConstructorAndResetGiveANewDescription) {
    EXPECT_EQ(LevelData(12, 3), LevelData());

    // Each field is moved away from its default first, so a field that Reset forgets would make
    // the comparison fail. The numbered constructor above leaves no trace of its two arguments.
    LevelData level;
    level.ballItems.push_back(BallItem{BallItem::BallColor::Blue, {1, 2}, {3, 4}});
    level.obstacles.push_back(Obstacle{});
    level.soilItems.assign(50, true);
    level.solution.sectionList.emplace_back();
    level.level_id = 1234;
    level.Reset();
    EXPECT_EQ(level, LevelData());
}

// Changing one of these defaults also changes how a stored obstacle that lacks the key is read.
TEST(ObstacleTest, NewObstacleDefaults) {
    const Obstacle o;
    EXPECT_EQ(o.type, ObstacleType::Wall);
    EXPECT_EQ(o.pos, (engine::Vec2{20.0f, 20.0f}));
    EXPECT_EQ(o.height, 0.0f);
    EXPECT_EQ(o.length, 6.0f);
    EXPECT_EQ(o.rotation, 0.0f);
    EXPECT_EQ(o.radius, 3.0f);
}

TEST(ObstacleTest, TemplateNameOfEveryKind) {
    const char* expected[] = {"Wall",     "Box",      "IronBall", "Board",  "Trapdoor",
                              "Peg",      "CutHole",  "Bomb",     "Star",   "HeavyButton",
                              "Logo_zan", "Logo_dor", "Spike",    "Switch", "Gate"};
    // A new kind fails here until its name is added. The names must stand in the numeric order of
    // the enumeration, since the loop uses the index as the kind.
    ASSERT_EQ(std::size(expected), static_cast<size_t>(kObstacleTypeCount));
    for (int i = 0; i < kObstacleTypeCount; ++i) {
        EXPECT_EQ(ObstacleTemplateName(static_cast<ObstacleType>(i)), expected[i]) << i;
    }
    EXPECT_EQ(ObstacleTemplateName(LevelData::ObstacleType::Logo_zan), "Logo_zan");
    // Numbers on both sides of the range give an empty name instead of reading outside a table.
    // The reader keeps unknown kinds, so such values do occur.
    EXPECT_EQ(ObstacleTemplateName(static_cast<ObstacleType>(15)), "");
    EXPECT_EQ(ObstacleTemplateName(static_cast<ObstacleType>(-1)), "");
}

}  // namespace
