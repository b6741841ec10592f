// Line breaking of labels, measured here with every character 10 pixels wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/LineBreak.h"

using engine::BreakLines;

namespace {

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. The bracket
// 「 is three bytes but counts as one.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// The measuring function handed to BreakLines. A width of 80 therefore holds eight characters:
// "the way" measures 70 and fits, "the way home" measures 120 and does not.
int TenPerCharacter(const std::string& s) {
    return 10 * CodePoints(s);
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct BreakCase {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
};

class LineBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakTest, BreaksWhereTheScriptAllows) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(BreakLines(c.text, c.width, TenPerCharacter), c.lines);
}

// A width of 0 sets no limit, so only the newlines break there. In "アゴール" two characters would fit
// in 20, but the second line would then start with ー, so ア stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakTest,
    ::testing::Values(
        BreakCase{"words_at_spaces", "the way home is long", 80, {"the way", "home is", "long"}},
        // Cut at 20 characters, the second line would start with the comma.
        BreakCase{
            "no_comma_first",
            "このままではゴールできません。やり直すか、最後のひと掘りを取り消しましょう。",
            200,
            {"このままではゴールできません。やり直す", "か、最後のひと掘りを取り消しましょう。"}},
        // Cut at 11 characters, the first line would end with the opening bracket.
        BreakCase{"no_bracket_last",
                  "11 レベルクリアで「かべとピン」開放",
                  110,
                  {"11 レベルクリアで", "「かべとピン」開放"}},
        BreakCase{"no_mark_first", "もう一度?", 40, {"もう一", "度?"}},
        BreakCase{"no_long_vowel_first", "アゴール", 20, {"ア", "ゴー", "ル"}},
        BreakCase{
            "hangul_at_spaces", "집으로 가는 길을 파세요!", 50, {"집으로", "가는 길을", "파세요!"}},
        BreakCase{"long_word_cut", "Unbreakable", 40, {"Unbr", "eaka", "ble"}},
        BreakCase{"newlines_kept", "one\n\ntwo", 0, {"one", "", "two"}},
        BreakCase{"newline_and_width", "a b c\nd", 30, {"a b", "c", "d"}},
        BreakCase{"fits_whole", "Dig!", 100, {"Dig!"}}),
    [](const auto& info) { return std::string(info.param.name); });

// From the widest run that must stay together (「ゃ」、 and the like) up.
TEST(LineBreak, JapaneseLinesFitAndKeepEveryCharacter) {
    const std::string text =
        "おうちへの道を掘ろう！ボールは「同じ色」のかごへ。ちいさな「っ」や「ゃ」、長音の「ー」も"
        "。";
    for (int width = 50; width <= 200; width += 10) {
        const std::vector<std::string> lines = BreakLines(text, width, TenPerCharacter);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(TenPerCharacter(line), width) << line;
            // Searching backwards from position 0 can only match at the very start, so this checks
            // that no line begins with one of these characters.
            for (const char* bad : {"、", "。", "！", "」", "っ", "ゃ", "ー"})
                EXPECT_NE(line.rfind(bad, 0), 0u) << "width " << width << ": " << line;
            joined += line;
        }
        // The text has no spaces that a break could swallow, so the joined lines must give it back
        // exactly.
        EXPECT_EQ(joined, text) << "width " << width;
    }
}

}  // namespace
