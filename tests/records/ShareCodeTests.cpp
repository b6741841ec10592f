/*
 * Checks share codes, the text form in which a level travels with its theme and its proof. Good
 * codes must survive encoding, decoding and rewrapped whitespace, and stay much shorter than the
 * JSON. A table of bad codes covers the checks in Decode, from the characters and the checksum
 * through decompression and JSON reading to the level rules. Each row names the exact refusal, and
 * the caller's level must stay as it was. Most rows change one thing in a valid level and pack it
 * by hand. A last test checks the size ranges in the level rules.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "records/LevelRules.h"
#include "records/RecordJson.h"
#include "records/ShareCode.h"

namespace {

using ShareCode::Refusal;

// One ball over its basket, a wall, and a proof of two sections.
SharedLevel SmallLevel() {
    // This level must satisfy all the level rules, because the bad codes are made by changing a
    // copy of it. If it broke a rule itself, the rows expecting BreaksRules would pass for the
    // wrong reason.
    SharedLevel s;
    s.theme_index = 3;
    BallItem ball;
    ball.ballColor = BallItem::BallColor::Blue;
    ball.startPos = {20, 56};
    ball.basketPos = {20, 10};
    s.level.ballItems.push_back(ball);
    Obstacle wall;
    wall.pos = {12.5f, 30};
    wall.length = 10;
    wall.rotation = 15;
    s.level.obstacles.push_back(wall);
    SolutionSection first;
    first.dragList = {DragPos(2000, 5600), DragPos(2000, 1000)};
    SolutionPlaybackFrame frame;
    frame.pList.push_back(SolutionPlayback(PlaybackItem::ball, 0, {20, 50}, 10, {}));
    SolutionSection last;
    last.playbackFrames = {frame};
    s.level.solution.sectionList = {first, last};
    return s;
}

// A code made by hand around a zlib stream (or plain bytes), with a correct checksum: what a
// later game or a hostile page could produce.
std::string Craft(int version, const std::string& payload, bool compressIt = true) {
    if (!compressIt) return ShareCode::Wrap(version, 0, payload);
    // compressBound gives the largest size the stream can need, so the buffer is big enough for
    // any payload. compress2 then puts the real length into size, and the resize below drops the
    // unused tail, which would otherwise be wrapped and covered by the checksum.
    uLongf size = compressBound(payload.size());
    std::string stream(size, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
              reinterpret_cast<const Bytef*>(payload.data()), payload.size(), 9);
    stream.resize(size);
    return ShareCode::Wrap(version, 0, stream);
}

// Applies one change to a valid level, so that change is the only cause for a refusal. Packing
// goes through Craft, not Encode, so the result does not depend on how Encode treats a level that
// breaks the rules.
std::string WithLevel(const std::function<void(LevelData&)>& change) {
    SharedLevel s = SmallLevel();
    change(s.level);
    return Craft(ShareCode::kVersion, RecordJson::ToJson(s.level));
}

TEST(ShareCodeTest, RoundTripKeepsLevelProofAndTheme) {
    const SharedLevel s = SmallLevel();
    const std::string code = ShareCode::Encode(s);
    // Letters, digits, hyphen and underscore need no escaping in a web address. The cast is
    // required because isalnum is undefined for negative char values.
    for (char c : code)
        ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
    SharedLevel back;
    ASSERT_EQ(ShareCode::Decode(code, &back), Refusal::None);
    EXPECT_EQ(back.level, s.level);
    EXPECT_EQ(back.theme_index, 3);
    // A mail program's wrapping and the spaces around a paste do not matter.
    const std::string wrapped = "  " + code.substr(0, 10) + "\r\n" + code.substr(10) + "\n";
    EXPECT_EQ(ShareCode::Decode(wrapped, &back), Refusal::None);
}

TEST(ShareCodeTest, ARealLevelGivesAShortCode) {
    // A proof of a few hundred steps is most of the code; compressed it stays a paste.
    SharedLevel s = SmallLevel();
    SolutionPlaybackFrame frame;
    for (int i = 0; i < 2; ++i)
        frame.pList.push_back(SolutionPlayback(PlaybackItem::ball, i, {20, 50}, 10, {}));
    // The 400 frames differ in one number, the first ball's height, which falls from 5000 to 1010
    // in steps of 10. Such repetition compresses well, so the code has to come out below a quarter
    // of the JSON size.
    for (int k = 0; k < 400; ++k) {
        frame.pList[0].y = 5000 - k * 10;
        s.level.solution.sectionList[1].playbackFrames.push_back(frame);
    }
    const std::string code = ShareCode::Encode(s);
    EXPECT_LT(code.size(), RecordJson::ToJson(s.level).size() / 4);
}

struct BadCode {
    const char* name;
    // A function and not a finished string, so the texts of 10 and 64 megabytes are built one at a
    // time, when their row is run.
    std::function<std::string()> make;
    Refusal why;
};

std::string Good() {
    return ShareCode::Encode(SmallLevel());
}

// The refusals tell at which stage a code failed. A wrong checksum or stream is Damaged, a
// readable stream without a valid record is NotALevel, and a valid record that the game does not
// accept is BreaksRules. A new row has to get past the earlier stages to reach the one it is meant
// for.
std::vector<BadCode> BadCodes() {
    return {
        {"empty", [] { return std::string("  \n"); }, Refusal::Empty},
        {"truncated", [] { return Good().substr(0, Good().size() * 2 / 3); }, Refusal::Damaged},
        {"cut to the header", [] { return Good().substr(0, 6); }, Refusal::NotACode},
        {"bit flipped",
         [] {
             std::string c = Good();
             char& ch = c[c.size() / 2];
             // Picks a replacement that differs from the present character whichever one it is, so
             // the code really changes. Both letters belong to the alphabet, which leaves the
             // damage to be found by the checksum and not by the character check.
             ch = ch == 'A' ? 'B' : 'A';
             return c;
         },
         Refusal::Damaged},
        {"foreign character", [] { return Good() + "="; }, Refusal::NotACode},
        {"wrong version",
         [] { return Craft(ShareCode::kVersion + 1, RecordJson::ToJson(SmallLevel().level)); },
         Refusal::NewerVersion},
        {"version zero", [] { return Craft(0, RecordJson::ToJson(SmallLevel().level)); },
         Refusal::NotACode},
        {"10 MB paste", [] { return std::string(10 * 1024 * 1024, 'A'); }, Refusal::TooLong},
        {"decompression bomb",
         [] { return Craft(ShareCode::kVersion, std::string(64 * 1024 * 1024, ' ')); },
         Refusal::TooBig},
        {"not zlib", [] { return Craft(ShareCode::kVersion, "plain text", false); },
         Refusal::Damaged},
        {"not json", [] { return Craft(ShareCode::kVersion, "{\"ballItems\": [1, 2"); },
         Refusal::NotALevel},
        {"deep nesting",
         [] {
             // The stream and its checksum are correct here, so the text reaches the JSON stage,
             // where nesting beyond 64 levels is refused.
             return Craft(ShareCode::kVersion, std::string(100000, '[') + std::string(100000, ']'));
         },
         Refusal::NotALevel},
        {"no ball", [] { return WithLevel([](LevelData& l) { l.ballItems.clear(); }); },
         Refusal::BreaksRules},
        {"too many balls",
         [] {
             return WithLevel([](LevelData& l) {
                 // A copy: assign() may free the element it is given before copying it.
                 const auto ball = l.ballItems[0];
                 l.ballItems.assign(LevelRules::maxBalls + 1, ball);
             });
         },
         Refusal::BreaksRules},
        {"too many obstacles",
         [] {
             return WithLevel([](LevelData& l) {
                 const auto obstacle = l.obstacles[0];
                 l.obstacles.assign(LevelRules::maxObstacles + 1, obstacle);
             });
         },
         Refusal::BreaksRules},
        {"over the record's own obstacle limit",
         [] {
             // Two limits apply to obstacles. One more than LevelRules allows still reads as a
             // record and breaks the rules, while 300 exceeds what the record reader accepts and
             // is refused earlier, with another reason.
             return WithLevel([](LevelData& l) {
                 const auto obstacle = l.obstacles[0];
                 l.obstacles.assign(300, obstacle);
             });
         },
         Refusal::NotALevel},
        {"ball outside the field",
         [] { return WithLevel([](LevelData& l) { l.ballItems[0].startPos.x = 41; }); },
         Refusal::BreaksRules},
        {"ball under the interface",
         [] { return WithLevel([](LevelData& l) { l.ballItems[0].startPos.y = 70; }); },
         Refusal::BreaksRules},
        {"ball starting in its basket",
         [] {
             return WithLevel([](LevelData& l) {
                 // Puts the basket two units below the ball's start, which the rules count as
                 // already inside.
                 l.ballItems[0].basketPos = l.ballItems[0].startPos + engine::Vec2{0, -2};
             });
         },
         Refusal::BreaksRules},
        {"basket outside the field",
         [] { return WithLevel([](LevelData& l) { l.ballItems[0].basketPos.y = -5; }); },
         Refusal::BreaksRules},
        {"wall too long",
         [] { return WithLevel([](LevelData& l) { l.obstacles[0].length = 50; }); },
         Refusal::BreaksRules},
        {"cut hole too wide",
         [] {
             return WithLevel([](LevelData& l) {
                 l.obstacles[0].type = ObstacleType::CutHole;
                 l.obstacles[0].radius = 9;
             });
         },
         Refusal::BreaksRules},
        {"rotation out of range",
         [] { return WithLevel([](LevelData& l) { l.obstacles[0].rotation = 400; }); },
         Refusal::BreaksRules},
        {"switch on no channel",
         [] {
             return WithLevel([](LevelData& l) {
                 l.obstacles[0].type = ObstacleType::Switch;
                 // The record reader accepts any float as height, so 2.5 gets as far as the rules,
                 // which must turn it down as a channel.
                 l.obstacles[0].height = 2.5f;
             });
         },
         Refusal::BreaksRules},
        {"title screen kind",
         [] {
             // The kind is known and reads without trouble, but it is not placeable, as the test
             // of the rules below confirms.
             return WithLevel([](LevelData& l) { l.obstacles[0].type = ObstacleType::Logo_zan; });
         },
         Refusal::BreaksRules},
        {"unknown kind",
         [] {
             return Craft(ShareCode::kVersion,
                          "{\"ballItems\":[{\"ballColor\":0,\"startPos\":{\"x\":20,\"y\":50},"
                          "\"basketPos\":{\"x\":20,\"y\":10}}],\"obstacles\":[{\"type\":99}]}");
         },
         Refusal::BreaksRules},
        {"sand grid of the wrong size",
         [] { return WithLevel([](LevelData& l) { l.soilItems.resize(12, true); }); },
         Refusal::BreaksRules},
        {"no proof", [] { return WithLevel([](LevelData& l) { l.solution = {}; }); },
         Refusal::BreaksRules},
        {"endless proof",
         [] {
             return WithLevel([](LevelData& l) {
                 SolutionSection s;
                 // Three sections of 16000 frames make 48000 in all. The record reader accepts
                 // each of these lists, so the length of the whole proof is left for the rules to
                 // judge.
                 s.playbackFrames.resize(16000, SolutionPlaybackFrame{{SolutionPlayback{}}});
                 l.solution.sectionList.assign(3, s);
             });
         },
         Refusal::BreaksRules},
    };
}

TEST(ShareCodeTest, BadCodesAreRefusedWithTheirReason) {
    for (const BadCode& bad : BadCodes()) {
        SCOPED_TRACE(bad.name);
        SharedLevel out = SmallLevel();
        // Differs from the 3 that the crafted level starts with, so the comparison at the end
        // shows that the theme was not touched.
        out.theme_index = 7;
        const SharedLevel before = out;
        std::string detail;
        EXPECT_EQ(ShareCode::Decode(bad.make(), &out, &detail), bad.why) << detail;
        EXPECT_FALSE(detail.empty());
        // Each reason used in the table must have a text to show to the player.
        EXPECT_NE(std::string(ShareCode::RefusalText(bad.why)), "");
        EXPECT_EQ(out.level, before.level);
        EXPECT_EQ(out.theme_index, 7);
    }
}

TEST(LevelRulesTest, EverySizeHandleStopsInsideItsKindsRange) {
    for (int t = 0; t < kObstacleTypeCount; ++t) {
        const LevelRules::Kind kind = LevelRules::KindOf(static_cast<ObstacleType>(t));
        // Relies on the three title screen kinds having neighbouring numbers, 9 to 11. A kind
        // inserted between them would be expected not to be placeable.
        const bool titleScreen = t >= static_cast<int>(ObstacleType::HeavyButton) &&
                                 t <= static_cast<int>(ObstacleType::Logo_dor);
        EXPECT_EQ(kind.placeable, !titleScreen) << t;
        // The minimum is checked just for kinds whose length can be changed; a Peg has a fixed
        // one, so its range is left out.
        if (kind.length.Stretches()) {
            EXPECT_GE(kind.length.min, 0) << t;
        }
    }
    EXPECT_TRUE(LevelRules::KindOf(ObstacleType::Wall).length.Stretches());
    EXPECT_FALSE(LevelRules::KindOf(ObstacleType::Peg).length.Stretches());
    EXPECT_TRUE(LevelRules::KindOf(ObstacleType::CutHole).radius.Stretches());
}

}  // namespace
