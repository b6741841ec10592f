#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "records/LevelData.h"
#include "records/RecordJson.h"

namespace {

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ZANDOR_FIXTURES_DIR) + "/levels/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

LevelData SmallLevel() {
    LevelData level;
    level.ballItems.push_back(
        BallItem{BallItem::BallColor::Yellow, {0.1f, 58.0f}, {-1.5f, 10.25f}});
    Obstacle bomb;
    bomb.type = ObstacleType::Bomb;
    bomb.pos = {12.5f, 30.0f};
    bomb.rotation = -45.0f;
    level.obstacles.push_back(bomb);
    level.soilItems = {true, false, true};
    SolutionSection section;
    section.playbackFrames.push_back(SolutionPlaybackFrame{{SolutionPlayback(
        PlaybackItem::obstacle, 0, {12.5f, 30.0f}, 0.0f, PlaybackAction::Explode)}});
    section.dragList = {DragPos(1, -2)};
    level.solution.sectionList.push_back(section);
    level.level_id = 1003;
    return level;
}

TEST(RecordJsonWriteTest, LevelIsWrittenCompactWithEveryKeyInFieldOrder) {
    EXPECT_EQ(RecordJson::ToJson(SmallLevel()),
              R"({"ballItems":[{"ballColor":1,"startPos":{"x":0.1,"y":58},)"
              R"("basketPos":{"x":-1.5,"y":10.25}}],)"
              R"("obstacles":[{"type":7,"pos":{"x":12.5,"y":30},"height":0,"length":6,)"
              R"("rotation":-45,"radius":3}],)"
              R"("soilItems":[true,false,true],)"
              R"("solution":{"sectionList":[{"playbackFrames":[{"pList":[{"item":1,"i":0,)"
              R"("x":1250,"y":3000,"angle":0,"action":1}]}],"dragList":[{"x":1,"y":-2}]}]},)"
              R"("level_id":1003})");
}

TEST(RecordJsonWriteTest, EmptyListsAndEmptySolutionAreStillWritten) {
    LevelData level;
    level.soilItems.clear();
    EXPECT_EQ(RecordJson::ToJson(level),
              R"({"ballItems":[],"obstacles":[],"soilItems":[],"solution":{"sectionList":[]},)"
              R"("level_id":0})");
    EXPECT_EQ(RecordJson::ToJson(Solution{}), R"({"sectionList":[]})");
}

struct FloatTextCase {
    float value;
    const char* text;
};

class FloatTextTest : public testing::TestWithParam<FloatTextCase> {};

TEST_P(FloatTextTest, FloatIsWrittenInItsShortestForm) {
    LevelData level;
    Obstacle o;
    o.height = GetParam().value;
    level.obstacles.push_back(o);
    const std::string json = RecordJson::ToJson(level);
    EXPECT_NE(json.find(std::string("\"height\":") + GetParam().text + ","), std::string::npos)
        << json;
}

INSTANTIATE_TEST_SUITE_P(
    Values, FloatTextTest,
    testing::Values(FloatTextCase{0.1f, "0.1"}, FloatTextCase{20.0f, "20"},
                    FloatTextCase{-1.237f, "-1.237"}, FloatTextCase{1.0f / 3.0f, "0.33333334"},
                    FloatTextCase{1e-7f, "1e-07"}, FloatTextCase{16777216.0f, "16777216"},
                    FloatTextCase{std::numeric_limits<float>::max(), "3.4028235e+38"},
                    FloatTextCase{std::numeric_limits<float>::quiet_NaN(), "0"},
                    FloatTextCase{-std::numeric_limits<float>::infinity(), "0"}));

// Every float must come back bit for bit; a detour through double or too few digits would
// flip the last bit of some of these.
TEST(RecordJsonRoundTripTest, FloatsReadBackBitForBit) {
    std::vector<float> values = {0.1f,
                                 -0.0f,
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(),
                                 std::nextafter(0.1f, 1.0f),
                                 std::nextafter(39.99f, 0.0f),
                                 16777217.0f,
                                 7.038531e-26f};
    // A deterministic spread over all exponents and mantissas.
    for (std::uint32_t bits = 0x00000001u; bits < 0x7f800000u; bits += 0x000f4243u) {
        values.push_back(std::bit_cast<float>(bits));
        values.push_back(-std::bit_cast<float>(bits));
    }
    LevelData level;
    for (float v : values) level.ballItems.push_back(BallItem{{}, {v, -v}, {v * 0.5f, v}});

    LevelData back;
    std::string error;
    ASSERT_TRUE(RecordJson::FromJson(RecordJson::ToJson(level), &back, &error)) << error;
    ASSERT_EQ(back.ballItems.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const BallItem& b = back.ballItems[i];
        const BallItem& a = level.ballItems[i];
        ASSERT_EQ(std::bit_cast<std::uint32_t>(b.startPos.x),
                  std::bit_cast<std::uint32_t>(a.startPos.x))
            << values[i];
        ASSERT_EQ(std::bit_cast<std::uint32_t>(b.startPos.y),
                  std::bit_cast<std::uint32_t>(a.startPos.y));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(b.basketPos.x),
                  std::bit_cast<std::uint32_t>(a.basketPos.x));
    }
}

TEST(RecordJsonRoundTripTest, LevelAndSolutionRoundTrip) {
    const LevelData level = SmallLevel();
    LevelData back;
    ASSERT_TRUE(RecordJson::FromJson(RecordJson::ToJson(level), &back));
    EXPECT_EQ(back, level);

    Solution solution;
    ASSERT_TRUE(RecordJson::FromJson(RecordJson::ToJson(level.solution), &solution));
    EXPECT_EQ(solution, level.solution);
}

TEST(RecordJsonReadTest, EnumerationsAreReadAsIntegers) {
    LevelData level;
    ASSERT_TRUE(RecordJson::FromJson(
        R"({"ballItems":[{"ballColor":2}],"obstacles":[{"type":7},{"type":11},{"type":0}],)"
        R"("solution":{"sectionList":[{"playbackFrames":[{"pList":[{"item":1,"action":2}]}]}]}})",
        &level));
    EXPECT_EQ(level.ballItems.at(0).ballColor, BallItem::BallColor::Blue);
    EXPECT_EQ(level.obstacles.at(0).type, ObstacleType::Bomb);
    EXPECT_EQ(level.obstacles.at(1).type, ObstacleType::Logo_dor);
    EXPECT_EQ(level.obstacles.at(2).type, ObstacleType::Wall);
    const SolutionPlayback& p = level.solution.sectionList.at(0).playbackFrames.at(0).pList.at(0);
    EXPECT_EQ(p.item, PlaybackItem::obstacle);
    EXPECT_EQ(p.action, PlaybackAction::EnterBasket);
}

TEST(RecordJsonReadTest, EveryEnumerationValueRoundTripsAsItsInteger) {
    LevelData level;
    for (int t = 0; t < kObstacleTypeCount; ++t) {
        Obstacle o;
        o.type = static_cast<ObstacleType>(t);
        level.obstacles.push_back(o);
    }
    for (int c = 0; c < BallItem::kBallColorCount; ++c) {
        level.ballItems.push_back(BallItem{static_cast<BallItem::BallColor>(c), {}, {}});
    }
    const std::string json = RecordJson::ToJson(level);
    for (int t = 0; t < kObstacleTypeCount; ++t) {
        EXPECT_NE(json.find("\"type\":" + std::to_string(t) + ","), std::string::npos) << t;
    }
    EXPECT_EQ(json.find("Bomb"), std::string::npos);
    LevelData back;
    ASSERT_TRUE(RecordJson::FromJson(json, &back));
    EXPECT_EQ(back, level);
}

TEST(RecordJsonReadTest, MissingKeysKeepTheRecordDefaults) {
    LevelData level;
    ASSERT_TRUE(
        RecordJson::FromJson(R"({"obstacles":[{},{"pos":{"x":5}}],"ballItems":[{}]})", &level));
    EXPECT_EQ(level.obstacles.at(0), Obstacle{});
    EXPECT_EQ(level.obstacles.at(1).pos, (engine::Vec2{5.0f, 20.0f}));
    EXPECT_EQ(level.ballItems.at(0), BallItem{});
    EXPECT_EQ(level.soilItems, LevelData::DefaultSoilItems());
    EXPECT_TRUE(level.solution.IsEmpty());
    EXPECT_EQ(level.level_id, 0);

    LevelData empty;
    ASSERT_TRUE(RecordJson::FromJson("{}", &empty));
    EXPECT_EQ(empty, LevelData());
}

TEST(RecordJsonReadTest, NullValuesKeepTheDefaults) {
    LevelData level;
    ASSERT_TRUE(RecordJson::FromJson(
        R"({"ballItems":null,"soilItems":null,"solution":null,"level_id":null,)"
        R"("obstacles":[{"pos":null,"length":null}]})",
        &level));
    EXPECT_EQ(level.soilItems, LevelData::DefaultSoilItems());
    EXPECT_EQ(level.obstacles.at(0), Obstacle{});
}

// Filling in the default grid for an empty list is level construction's job, not the reader's.
TEST(RecordJsonReadTest, EmptySoilListStaysEmpty) {
    LevelData level;
    ASSERT_TRUE(RecordJson::FromJson(R"({"soilItems":[]})", &level));
    EXPECT_TRUE(level.soilItems.empty());
}

TEST(RecordJsonReadTest, UnknownKeysAreIgnored) {
    LevelData level;
    std::string error;
    // Unknown values may nest and may reuse known names; none of it is read.
    ASSERT_TRUE(RecordJson::FromJson(
        R"({"version":3,"extra":{"level_id":"bad","ballItems":[{"ballColor":99}]},)"
        R"("ballItems":[{"ballColor":1,"glow":{"a":[1,[2,{"x":"no"}]]},"startPos":)"
        R"({"x":1,"y":2,"z":[3]}}],"level_id":77,"comment":"hi","tail":[[],{}]})",
        &level, &error))
        << error;
    ASSERT_EQ(level.ballItems.size(), 1u);
    EXPECT_EQ(level.ballItems.at(0).ballColor, BallItem::BallColor::Yellow);
    EXPECT_EQ(level.ballItems.at(0).startPos, (engine::Vec2{1, 2}));
    EXPECT_EQ(level.level_id, 77);
}

TEST(RecordJsonReadTest, RepeatedKeyTakesTheLastValue) {
    LevelData level;
    ASSERT_TRUE(RecordJson::FromJson(
        R"({"level_id":1,"ballItems":[{},{}],"level_id":2,"ballItems":[{"ballColor":2}]})",
        &level));
    EXPECT_EQ(level.level_id, 2);
    ASSERT_EQ(level.ballItems.size(), 1u);
    EXPECT_EQ(level.ballItems[0].ballColor, BallItem::BallColor::Blue);
}

struct BrokenCase {
    const char* name;
    const char* text;
    const char* errorMentions;
};

class RecordJsonBrokenTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(RecordJsonBrokenTest, FailsWithAMessageAndLeavesTheTargetAlone) {
    LevelData level = SmallLevel();
    std::string error;
    EXPECT_FALSE(RecordJson::FromJson(GetParam().text, &level, &error));
    EXPECT_EQ(level, SmallLevel());
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordJsonBrokenTest,
    testing::Values(
        BrokenCase{"Empty", "", "parse error"},
        BrokenCase{"Truncated", R"({"ballItems":[{"ballColor":1)", "parse error"},
        BrokenCase{"NotAnObject", "[1,2]", "document: expected an object"},
        BrokenCase{"Scalar", "42", "document: expected an object"},
        BrokenCase{"TrailingText", R"({"level_id":1} x)", "parse error"},
        BrokenCase{"ListOfLists", R"({"ballItems":[[]]})", "ballItems[0]: expected an object"},
        BrokenCase{"NullInList", R"({"obstacles":[{},null]})", "obstacles[1]: expected an object"},
        BrokenCase{"ObjectForId", R"({"level_id":{}})", "level_id: expected an integer"},
        BrokenCase{"ListIsNumber", R"({"ballItems":3})", "ballItems: expected a list"},
        BrokenCase{"IdIsText", R"({"level_id":"5"})", "level_id: expected an integer"},
        BrokenCase{"IdHasFraction", R"({"level_id":1.5})", "level_id: expected an integer"},
        BrokenCase{"IdBeyond32Bits", R"({"level_id":3000000000})", "32-bit"},
        BrokenCase{"TypeIsText", R"({"obstacles":[{},{"type":"Wall"}]})",
                   "obstacles[1].type: expected an integer"},
        BrokenCase{"NegativeColor", R"({"ballItems":[{"ballColor":-1}]})", "ballColor"},
        BrokenCase{"SoilIsNumber", R"({"soilItems":[true,1]})", "soilItems[1]"},
        BrokenCase{"CoordinateIsText", R"({"ballItems":[{"startPos":{"x":"a"}}]})",
                   "ballItems[0].startPos.x: expected a number"},
        BrokenCase{"VectorIsList", R"({"obstacles":[{"pos":[1,2]}]})", "obstacles[0].pos"},
        BrokenCase{"FloatOverflow", R"({"obstacles":[{"length":1e40}]})", "overflow"},
        BrokenCase{"DeepIntegerIsFloat",
                   R"({"solution":{"sectionList":[{"dragList":[{"x":1,"y":2.5}]}]}})",
                   "solution.sectionList[0].dragList[0].y"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST(RecordJsonReadTest, BrokenSolutionTextFails) {
    Solution solution;
    solution.sectionList.emplace_back();
    std::string error;
    EXPECT_FALSE(RecordJson::FromJson(R"({"sectionList":{}})", &solution, &error));
    EXPECT_EQ(solution.sectionList.size(), 1u);
    EXPECT_NE(error.find("sectionList"), std::string::npos);
    EXPECT_FALSE(RecordJson::FromJson("not json", &solution, nullptr));
}

TEST(RecordJsonFixturesTest, SharedFixtureLevelsReadAndRewriteStably) {
    namespace fs = std::filesystem;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(std::string(ZANDOR_FIXTURES_DIR) + "/levels")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        LevelData level;
        std::string error;
        ASSERT_TRUE(RecordJson::FromJson(ReadFixture(entry.path().filename()), &level, &error))
            << entry.path() << ": " << error;
        EXPECT_GT(level.level_id, 0) << entry.path();
        EXPECT_EQ(level.soilItems.size(), 50u) << entry.path();
        const std::string once = RecordJson::ToJson(level);
        LevelData again;
        ASSERT_TRUE(RecordJson::FromJson(once, &again));
        EXPECT_EQ(RecordJson::ToJson(again), once);
    }
    EXPECT_GE(count, 1);
}

TEST(RecordJsonFixturesTest, EveryObstacleFixtureHoldsTheKindsInOrder) {
    LevelData level;
    ASSERT_TRUE(RecordJson::FromJson(ReadFixture("every_obstacle.json"), &level));
    ASSERT_EQ(level.obstacles.size(), static_cast<size_t>(kObstacleTypeCount));
    for (int i = 0; i < kObstacleTypeCount; ++i) {
        EXPECT_EQ(level.obstacles[static_cast<size_t>(i)].type, static_cast<ObstacleType>(i));
    }
    EXPECT_EQ(level.obstacles[9].radius, 2.5f);
}

}  // namespace

TEST(RecordJsonObstacleKinds, UnknownKindIsKeptForItsTemplate) {
    LevelData level;
    std::string error;
    ASSERT_TRUE(RecordJson::FromJson(R"({"obstacles":[{"type":12}]})", &level, &error)) << error;
    ASSERT_EQ(level.obstacles.size(), 1u);
    EXPECT_EQ(static_cast<int>(level.obstacles[0].type), 12);
    EXPECT_NE(RecordJson::ToJson(level).find(R"("type":12)"), std::string::npos);
}
