/*
 * Checks the JSON form of level and solution records in both directions. Levels built in memory
 * are written and compared with exact text, or read back and compared by value. Literal texts and
 * stored fixture files take the reader through defaults, nulls, unknown keys, malformed input and
 * limits on size and range. A refusal has to return false, name the trouble in the error text and
 * leave the target as it was. Small text builders make lists of a chosen length, so a limit can be
 * tried exactly at its edge and one past it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "records/JsonDepth.h"
#include "records/LevelData.h"
#include "records/RecordJson.h"
#include "records/RecordLimits.h"

namespace {

// A file that cannot be opened gives an empty string here, not an error. The reader refuses empty
// text as a parse error, so a missing fixture still fails the test that asked for it.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ZANDOR_FIXTURES_DIR) + "/levels/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds at least one of each nested record, so a single comparison covers the whole tree. The soil
// list has three entries instead of the full grid's 50; the reader takes such a list as it stands.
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
    // Playback positions are given in world units but stored as whole hundredths: 12.5 and 30
    // become x 1250 and y 3000 in the expected text, while the bomb's own position stays a float.
    // DragPos below is given integers, which are already hundredths and are kept unchanged.
    section.playbackFrames.push_back(SolutionPlaybackFrame{{SolutionPlayback(
        PlaybackItem::obstacle, 0, {12.5f, 30.0f}, 0.0f, PlaybackAction::Explode)}});
    section.dragList = {DragPos(1, -2)};
    level.solution.sectionList.push_back(section);
    level.level_id = 1003;
    return level;
}

// Comparing the full string makes key order, spacing and number form part of the contract. Fields
// that SmallLevel leaves alone are written too: height 0, length 6 and radius 3 are the obstacle's
// defaults. Enumerations appear as numbers, Yellow as 1 and Bomb as 7.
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
    // A new level starts with the default grid of 50 entries, so the list must be emptied before
    // an empty one can be expected in the text.
    level.soilItems.clear();
    EXPECT_EQ(RecordJson::ToJson(level),
              R"({"ballItems":[],"obstacles":[],"soilItems":[],"solution":{"sectionList":[]},)"
              R"("level_id":0})");
    // A solution written on its own has no enclosing key; its text is exactly the object that
    // stands under "solution" in a level.
    EXPECT_EQ(RecordJson::ToJson(Solution{}), R"({"sectionList":[]})");
}

struct FloatTextCase {
    float value;
    const char* text;
};

class FloatTextTest : public testing::TestWithParam<FloatTextCase> {};

// The comma in the search text closes the number. Without it "0.1" would also be found in
// 0.10000000149, and "20" in 20.5. This relies on height not being the obstacle's last key; length
// follows it.
TEST_P(FloatTextTest, FloatIsWrittenInItsShortestForm) {
    LevelData level;
    Obstacle o;
    o.height = GetParam().value;
    level.obstacles.push_back(o);
    const std::string json = RecordJson::ToJson(level);
    EXPECT_NE(json.find(std::string("\"height\":") + GetParam().text + ","), std::string::npos)
        << json;
}

// One third needs eight digits to be told from its neighbouring floats. 16777216 is two to the
// 24th and is written in plain digits, while the largest float takes an exponent. JSON has no
// spelling for NaN or infinity, so both become 0 and cannot be recovered from the text.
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
    // The fixed values sit at the edges of the format: negative zero, the smallest normal and
    // subnormal numbers, the largest finite one, and the direct neighbours of 0.1 and 39.99. No
    // float can hold 16777217, so that literal is already 16777216 when it enters the list.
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
        // The loop ends before 0x7f800000, the bit pattern of infinity, so each pattern is a
        // finite float. The step is 1000003, which gives 2140 patterns; with both signs and the
        // nine values above, 4289 floats are tried.
        values.push_back(std::bit_cast<float>(bits));
        values.push_back(-std::bit_cast<float>(bits));
    }
    // Positions and sizes are bounded when read; the unused height carries any float, so the
    // values travel there, a record's worth of obstacles at a time.
    for (size_t first = 0; first < values.size(); first += RecordLimits::maxObstacles) {
        LevelData level;
        // The reader refuses more than maxObstacles in one record, hence the batches. The first
        // condition cuts the last batch short when the values run out.
        for (size_t i = first; i < values.size() && i < first + RecordLimits::maxObstacles; ++i) {
            Obstacle o;
            o.height = values[i];
            level.obstacles.push_back(o);
        }
        LevelData back;
        std::string error;
        ASSERT_TRUE(RecordJson::FromJson(RecordJson::ToJson(level), &back, &error)) << error;
        ASSERT_EQ(back.obstacles.size(), level.obstacles.size());
        for (size_t i = 0; i < level.obstacles.size(); ++i) {
            // The bits are compared because 0.0 and -0.0 are equal as floats, so a lost sign would
            // go unnoticed. ASSERT stops at the first mismatch instead of printing thousands.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(back.obstacles[i].height),
                      std::bit_cast<std::uint32_t>(level.obstacles[i].height))
                << level.obstacles[i].height;
        }
    }
}

TEST(RecordJsonRoundTripTest, LevelAndSolutionRoundTrip) {
    // The value compared is the in-memory level, not its text, so an error made alike in both
    // directions of the text form would still show. The solution is then read through its own
    // overload, whose root object is the solution itself.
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
    // at() throws if the reader produced fewer elements than the text holds, which fails the test
    // cleanly where operator[] would read past the end.
    EXPECT_EQ(level.ballItems.at(0).ballColor, BallItem::BallColor::Blue);
    EXPECT_EQ(level.obstacles.at(0).type, ObstacleType::Bomb);
    EXPECT_EQ(level.obstacles.at(1).type, ObstacleType::Logo_dor);
    EXPECT_EQ(level.obstacles.at(2).type, ObstacleType::Wall);
    const SolutionPlayback& p = level.solution.sectionList.at(0).playbackFrames.at(0).pList.at(0);
    EXPECT_EQ(p.item, PlaybackItem::obstacle);
    EXPECT_EQ(p.action, PlaybackAction::EnterBasket);
}

// Runs over the numeric ranges, so a kind or colour added to the enumerations is covered as soon
// as its count grows. The casts need the values to be contiguous from zero.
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
        // The closing comma keeps type 1 from being found inside 10 to 14. Ball colours cannot
        // match by accident, as they stand under another key.
        EXPECT_NE(json.find("\"type\":" + std::to_string(t) + ","), std::string::npos) << t;
    }
    // One name stands for all: if kinds were written as text, Bomb would appear here.
    EXPECT_EQ(json.find("Bomb"), std::string::npos);
    LevelData back;
    ASSERT_TRUE(RecordJson::FromJson(json, &back));
    EXPECT_EQ(back, level);
}

// Reading overlays the text on a default record, at each level of nesting. The second obstacle
// gives only x, so its position becomes 5 from the text and 20 from the default y.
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

// Null as the value of a key counts as the key being absent, for lists, objects and numbers alike.
// Null as an element of a list is different: it is refused, as the NullInList case shows.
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
    // An absent soilItems key leaves the default grid in place, but a list that is present
    // replaces it, even with nothing.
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
    // The text would fail if the skipped parts were read: "bad" is no integer and 99 is no colour.
    // Unknown keys are tried at the root, inside a ball and inside a vector, and the known keys
    // after them must still be read.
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
    // The later list replaces the earlier one as a whole. Appending would leave three balls, and
    // merging by position would leave two.
    ASSERT_EQ(level.ballItems.size(), 1u);
    EXPECT_EQ(level.ballItems[0].ballColor, BallItem::BallColor::Blue);
}

// The name becomes part of the generated test name, so it must be unique and made of letters,
// digits or underscores. The last field is a fragment of the error, which lets the rest of the
// wording change.
struct BrokenCase {
    const char* name;
    const char* text;
    const char* errorMentions;
};

class RecordJsonBrokenTest : public testing::TestWithParam<BrokenCase> {};

// The target starts filled, so any partly read record would show up in the comparison. Several
// texts hold valid elements before the broken one, which catches a reader that stores as it goes.
TEST_P(RecordJsonBrokenTest, FailsWithAMessageAndLeavesTheTargetAlone) {
    LevelData level = SmallLevel();
    std::string error;
    EXPECT_FALSE(RecordJson::FromJson(GetParam().text, &level, &error));
    EXPECT_EQ(level, SmallLevel());
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
}

// Paths in the messages use dots for keys and zero-based brackets for list elements, such as
// obstacles[1].type for the second obstacle. Numbers are checked for kind and for size: 3000000000
// is an integer but exceeds 2147483647, and 1e40 is valid JSON but exceeds the largest float,
// about 3.4e38. The value -1 is a proper integer yet no ball colour.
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

// The section added beforehand is the mark that shows whether a failed read changed the target.
// Passing a null error pointer is allowed, and the failure is then reported by the return value
// alone.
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
    // Counts the files tried, since a folder without any JSON would otherwise let the test pass
    // without checking anything.
    int count = 0;
    for (const auto& entry : fs::directory_iterator(std::string(ZANDOR_FIXTURES_DIR) + "/levels")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        LevelData level;
        std::string error;
        ASSERT_TRUE(RecordJson::FromJson(ReadFixture(entry.path().filename()), &level, &error))
            << entry.path() << ": " << error;
        // Zero is what the reader leaves when the key is absent, so a positive number shows that
        // the file really carries one. The 50 soil items are the full grid of 5 columns by 10
        // rows.
        EXPECT_GT(level.level_id, 0) << entry.path();
        EXPECT_EQ(level.soilItems.size(), 50u) << entry.path();
        const std::string once = RecordJson::ToJson(level);
        LevelData again;
        ASSERT_TRUE(RecordJson::FromJson(once, &again));
        // The first rewrite is compared with the second, not with the file, whose spacing and
        // number forms may differ from the writer's. From the first rewrite on, the text must no
        // longer change.
        EXPECT_EQ(RecordJson::ToJson(again), once);
    }
    EXPECT_GE(count, 1);
}

// The fixture is a record as stored before spikes, switches and gates came: its twelve kinds
// keep their numbers, and writing it back changes nothing in it.
TEST(RecordJsonFixturesTest, ARecordOfTheTwelveFirstKindsReadsUnchanged) {
    LevelData level;
    ASSERT_TRUE(RecordJson::FromJson(ReadFixture("every_obstacle.json"), &level));
    // The loop below indexes without bounds checks, so the size has to be certain first.
    ASSERT_EQ(level.obstacles.size(), 12u);
    const ObstacleType stored[] = {
        ObstacleType::Wall,        ObstacleType::Box,      ObstacleType::IronBall,
        ObstacleType::Board,       ObstacleType::Trapdoor, ObstacleType::Peg,
        ObstacleType::CutHole,     ObstacleType::Bomb,     ObstacleType::Star,
        ObstacleType::HeavyButton, ObstacleType::Logo_zan, ObstacleType::Logo_dor};
    for (int i = 0; i < 12; ++i) {
        // Both comparisons are needed: this one ties the position in the file to the stored
        // number, the next ties that number to the enumerator. Reordering the enumeration would
        // pass the first and fail the second.
        EXPECT_EQ(static_cast<int>(level.obstacles[static_cast<size_t>(i)].type), i);
        EXPECT_EQ(level.obstacles[static_cast<size_t>(i)].type, stored[i]);
    }
    // Element 9 is the HeavyButton. Its radius differs from the default 3, so the value must have
    // come from the file.
    EXPECT_EQ(level.obstacles[9].radius, 2.5f);
    LevelData again;
    ASSERT_TRUE(RecordJson::FromJson(RecordJson::ToJson(level), &again));
    EXPECT_EQ(again, level);
}

// Solutions stored before switches and spikes: the three first actions keep their numbers.
TEST(RecordJsonFixturesTest, StoredPlaybackActionsKeepTheirNumbers) {
    LevelData level;
    ASSERT_TRUE(
        RecordJson::FromJson(R"({"solution":{"sectionList":[{"playbackFrames":[{"pList":[)"
                             R"({"item":0,"action":0},{"item":1,"action":1},{"item":0,"action":2},)"
                             R"({"item":1,"action":3},{"item":0,"action":4}]}]}]}})",
                             &level));
    const auto& p = level.solution.sectionList.at(0).playbackFrames.at(0).pList;
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].action, PlaybackAction::Default);
    EXPECT_EQ(p[1].action, PlaybackAction::Explode);
    EXPECT_EQ(p[2].action, PlaybackAction::EnterBasket);
    EXPECT_EQ(p[3].action, PlaybackAction::Press);
    EXPECT_EQ(p[4].action, PlaybackAction::Pop);
    LevelData bad;
    // Action 5 is one past Pop, the last action known here, and is refused. Obstacle kinds behave
    // differently: an unknown number there is read and kept.
    EXPECT_FALSE(RecordJson::FromJson(
        R"({"solution":{"sectionList":[{"playbackFrames":[{"pList":[{"action":5}]}]}]}})", &bad));
}

// Height is an ordinary float to the reader, so a channel passes through without a check that it
// suits the kind. The gate uses a channel, a length and a rotation at once, which shows that the
// fields do not displace each other.
TEST(RecordJsonFixturesTest, SwitchesAndGatesKeepTheirChannelInTheHeight) {
    LevelData level;
    ASSERT_TRUE(
        RecordJson::FromJson(R"({"obstacles":[{"type":12,"length":8},{"type":13,"height":1},)"
                             R"({"type":14,"height":1,"length":7,"rotation":90}]})",
                             &level));
    ASSERT_EQ(level.obstacles.size(), 3u);
    EXPECT_EQ(level.obstacles[0].type, ObstacleType::Spike);
    EXPECT_EQ(level.obstacles[1].type, ObstacleType::Switch);
    EXPECT_EQ(level.obstacles[2].type, ObstacleType::Gate);
    EXPECT_EQ(level.obstacles[2].height, 1.0f);
    LevelData again;
    ASSERT_TRUE(RecordJson::FromJson(RecordJson::ToJson(level), &again));
    EXPECT_EQ(again, level);
}

}  // namespace

// Number 15 is one past Gate, the last named kind. It has to survive reading and writing as a bare
// number, so code that handles obstacle types cannot assume that each value has an enumerator.
TEST(RecordJsonObstacleKinds, UnknownKindIsKeptForItsTemplate) {
    LevelData level;
    std::string error;
    ASSERT_TRUE(RecordJson::FromJson(R"({"obstacles":[{"type":15}]})", &level, &error)) << error;
    ASSERT_EQ(level.obstacles.size(), 1u);
    EXPECT_EQ(static_cast<int>(level.obstacles[0].type), 15);
    EXPECT_NE(RecordJson::ToJson(level).find(R"("type":15)"), std::string::npos);
}

// --- Record limits: what a record may hold, so that no record can crash, hang or exhaust ---

namespace limits {

// The comma goes before each element except the first, so the result is a valid list body for any
// count; zero times gives an empty string.
std::string Repeat(const std::string& element, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += (i ? "," : "") + element;
    return out;
}

// The element is valid in itself, with its positions well inside the accepted range, so the count
// is the only thing that can get the text refused. The same holds for the four builders after it.
std::string Balls(int n) {
    return R"({"ballItems":[)" +
           Repeat(R"({"ballColor":0,"startPos":{"x":20,"y":40},"basketPos":{"x":20,"y":10}})", n) +
           "]}";
}
std::string Obstacles(int n) {
    return R"({"obstacles":[)" + Repeat(R"({"type":5,"pos":{"x":20,"y":40}})", n) + "]}";
}
std::string Soil(int n) {
    return R"({"soilItems":[)" + Repeat("true", n) + "]}";
}
// Drag coordinates are whole hundredths, so 2000 and 4000 stand for the point 20, 40.
std::string Drags(int n) {
    return R"({"solution":{"sectionList":[{"dragList":[)" + Repeat(R"({"x":2000,"y":4000})", n) +
           "]}]}}";
}
std::string Sections(int n) {
    return R"({"solution":{"sectionList":[)" + Repeat("{}", n) + "]}}";
}
// The fields are pasted in as raw JSON without braces and must not be empty, or the comma before
// them would leave the object malformed. The test would then see a parse error instead of a
// refused value.
std::string OneObstacle(int type, const std::string& fields) {
    return R"({"obstacles":[{"type":)" + std::to_string(type) + "," + fields + "}]}";
}
// Coordinates are passed as text, which lets a case spell out the exact 32-bit limits without an
// integer conversion in between.
std::string Drag(const std::string& x, const std::string& y) {
    return R"({"solution":{"sectionList":[{"dragList":[{"x":)" + x + R"(,"y":)" + y + "}]}]}}";
}
std::string Step(const std::string& fields) {
    return R"({"solution":{"sectionList":[{"playbackFrames":[{"pList":[{)" + fields + "}]}]}]}}";
}

}  // namespace limits

TEST(RecordLimitsTest, ListsUpToTheLimitAreReadOneMoreIsRefused) {
    using namespace limits;
    // The label serves twice, as the trace for a failing row and as the fragment that the error
    // must contain, so it has to be the JSON key of the list.
    struct Case {
        const char* what;
        std::string (*make)(int);
        int limit;
    } cases[] = {
        {"ballItems", Balls, RecordLimits::maxBalls},
        {"obstacles", Obstacles, RecordLimits::maxObstacles},
        {"soilItems", Soil, RecordLimits::maxSoilItems},
        {"sectionList", Sections, RecordLimits::maxSections},
        {"dragList", Drags, RecordLimits::maxDragPoints},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelData level;
        std::string error;
        EXPECT_TRUE(RecordJson::FromJson(c.make(c.limit), &level, &error)) << error;
        // Reads into the level just filled by the accepted text. The error checks below see this
        // call's message, since the accepted read must succeed without one.
        EXPECT_FALSE(RecordJson::FromJson(c.make(c.limit + 1), &level, &error));
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
        EXPECT_NE(error.find("too many elements"), std::string::npos) << error;
    }
    // Ten thousand balls once overflowed the physics broadphase.
    LevelData level;
    EXPECT_FALSE(RecordJson::FromJson(Balls(10000), &level));
}

TEST(RecordLimitsTest, FarPositionsSizesAndRotationsAreRefusedForEveryKind) {
    using namespace limits;
    // A trap door at x = 1e20 once hung the physics' time-of-impact solver.
    const char* refused[] = {
        R"("pos":{"x":1e20,"y":40})",
        R"("pos":{"x":20,"y":-1e6})",
        R"("pos":{"x":81,"y":40})",
        R"("pos":{"x":20,"y":161})",
        R"("length":-1)",
        R"("length":1e9)",
        R"("radius":-0.5)",
        R"("radius":161)",
        R"("rotation":1e9)",
        R"("rotation":-3601)",
    };
    // These sit on the edges: x runs from -40 to 80 and y from -80 to 160, sizes reach 160 and
    // rotation reaches 3600 either way, the edges included. The refused 81, 161 and -3601 lie just
    // outside. Height has no bound, so even 1e30 is read.
    const char* accepted[] = {
        R"("pos":{"x":-40,"y":-80})",
        R"("pos":{"x":80,"y":160})",
        R"("length":160)",
        R"("radius":0)",
        R"("rotation":-3600)",
        R"("height":1e30)",
    };
    // The limits belong to the record and not to the kind, so a field is checked even where the
    // kind may have no use for it.
    for (int type = 0; type < kObstacleTypeCount; ++type) {
        for (const char* fields : refused) {
            SCOPED_TRACE(testing::Message() << "type " << type << " " << fields);
            LevelData level;
            std::string error;
            EXPECT_FALSE(RecordJson::FromJson(OneObstacle(type, fields), &level, &error));
            EXPECT_NE(error.find("obstacles[0]"), std::string::npos) << error;
        }
        for (const char* fields : accepted) {
            SCOPED_TRACE(testing::Message() << "type " << type << " " << fields);
            LevelData level;
            std::string error;
            EXPECT_TRUE(RecordJson::FromJson(OneObstacle(type, fields), &level, &error)) << error;
        }
    }
    LevelData level;
    std::string error;
    // 3e38 still fits in a float, so the overflow check lets it through and the position range has
    // to stop it.
    EXPECT_FALSE(RecordJson::FromJson(
        R"({"ballItems":[{"startPos":{"x":20,"y":40},"basketPos":{"x":3e38,"y":10}}]})", &level,
        &error));
    EXPECT_NE(error.find("ballItems[0].basketPos"), std::string::npos) << error;
}

TEST(RecordLimitsTest, FarDragPointsAndRecordedStepsAreRefused) {
    using namespace limits;
    // Drag points at the 32-bit limits once made the arrow build tens of millions of points.
    const std::pair<std::string, bool> drags[] = {
        {Drag("2147483647", "2147483647"), false},
        {Drag("-2147483648", "0"), false},
        {Drag("8001", "4000"), false},
        {Drag("2000", "-8001"), false},
        {Drag("-4000", "16000"), true},
        {Drag("8000", "-8000"), true},
        {Step(R"("x":2147483647,"y":0)"), false},
        {Step(R"("x":0,"y":-2147483648)"), false},
        {Step(R"("angle":2000000000)"), false},
        {Step(R"("x":4000,"y":7000,"angle":-102908)"), true},
    };
    // The same coordinate limits apply as for obstacles, in hundredths: 8000 is x 80 and is
    // accepted, 8001 is refused. The accepted angle of -102908 is about -1029 degrees, so several
    // full turns remain valid.
    for (const auto& [text, ok] : drags) {
        SCOPED_TRACE(text);
        LevelData level;
        std::string error;
        EXPECT_EQ(RecordJson::FromJson(text, &level, &error), ok) << error;
        if (!ok) {
            EXPECT_NE(error.find("solution.sectionList[0]"), std::string::npos) << error;
        }
        // The solution record on its own is read by the same rules.
        const std::string inner = text.substr(12, text.size() - 13);
        Solution solution;
        EXPECT_EQ(RecordJson::FromJson(inner, &solution, &error), ok) << inner << " " << error;
    }
}

namespace {

// The object in the third row opens four brackets one inside another and gives 4. Brackets inside
// strings do not count, and an escaped quote does not end a string. Counting stops once the limit
// is passed, so 300000 brackets give just one more than kMaxDepth.
TEST(JsonDepthTest, CountsNestingOutsideStringsWithoutRecursion) {
    const struct {
        std::string text;
        int depth;
    } cases[] = {
        {"3", 0},
        {"[]", 1},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"(["[[[", "\"[["])", 1},
        {R"("]]]]")", 0},
        {std::string(64, '[') + std::string(64, ']'), 64},
        {std::string(300000, '[') + std::string(300000, ']'), json_depth::kMaxDepth + 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json_depth::DepthOf(c.text), c.depth) << c.text.substr(0, 40);
    nlohmann::json deep = 1;
    // array() is spelled out because a braced single value may be taken as a copy instead of a new
    // list around it. After 65 rounds the value is one level too deep; its first element has 64
    // levels and is accepted.
    for (int i = 0; i < 65; ++i) deep = nlohmann::json::array({deep});
    EXPECT_FALSE(json_depth::ValueWithin(deep));
    EXPECT_TRUE(json_depth::ValueWithin(deep[0]));
}

// A level or solution text nested 300 000 deep is refused as unreadable, never a crash.
TEST(JsonDepthTest, RecordsNestedTooDeeplyAreRefused) {
    // The key is not one the reader knows, yet the text is refused, so the nesting limit also
    // covers values that would otherwise be skipped.
    const std::string deep =
        R"({"ballList": )" + std::string(300000, '[') + std::string(300000, ']') + "}";
    LevelData level;
    Solution solution;
    std::string error;
    EXPECT_FALSE(RecordJson::FromJson(deep, &level, &error));
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    EXPECT_FALSE(RecordJson::FromJson(deep, &solution, &error));
}

}  // namespace
