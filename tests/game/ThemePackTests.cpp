/*
 * Checks how theme packs are read from JSON, using the shipped file through LoadThemePackFile and
 * inline text through ParseThemePack. Both return a bool, fill a caller-owned pack and describe a
 * failure in an error string. The tests separate two kinds of bad input: a single value of the
 * wrong kind is logged and its default stays, while text without a usable themeList fails the
 * whole call and leaves the pack's title as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/ThemePack.h"

namespace {

const std::string kShipped = std::string(ZANDOR_SOURCE_DIR) + "/content/themes/ThemePack.json";

// The 1e-6 tolerance absorbs float rounding from byte or decimal sources, yet is far below one
// byte step of 1/255, about 0.0039.
void ExpectColor(engine::Color c, engine::Color want) {
    EXPECT_NEAR(c.r, want.r, 1e-6);
    EXPECT_NEAR(c.g, want.g, 1e-6);
    EXPECT_NEAR(c.b, want.b, 1e-6);
    EXPECT_NEAR(c.a, want.a, 1e-6);
}

bool InUnitRange(engine::Color c) {
    for (float v : {c.r, c.g, c.b, c.a})
        if (v < 0 || v > 1) return false;
    return true;
}

TEST(ThemePack, ShippedPackHasFiveCompleteThemes) {
    ThemePack pack;
    std::string error;
    ASSERT_TRUE(LoadThemePackFile(kShipped, pack, &error)) << error;
    EXPECT_FALSE(pack.title.empty());
    // Five is a minimum, so adding a sixth theme to the shipped file keeps this passing.
    ASSERT_GE(pack.themeList.size(), 5u);
    for (size_t i = 0; i < pack.themeList.size(); ++i) {
        const Theme& t = pack.themeList[i];
        SCOPED_TRACE(t.title);
        EXPECT_FALSE(t.title.empty());
        // Position, index and asset names are tied together: the theme at position 2 needs index
        // 2, sand2, illustration2 and background2. Reordering the file without renumbering fails
        // here.
        EXPECT_EQ(t.index, static_cast<int>(i));
        // Fatal checks, because name() is called through these pointers just below.
        ASSERT_NE(t.texture, nullptr);
        ASSERT_NE(t.illustration, nullptr);
        ASSERT_NE(t.background, nullptr);
        EXPECT_EQ(t.texture->name(), "sand" + std::to_string(i));
        EXPECT_EQ(t.illustration->name(), "illustration" + std::to_string(i));
        EXPECT_EQ(t.background->name(), "background" + std::to_string(i));
        for (engine::Color c :
             {t.stageColor, t.backgroundColor1, t.backgroundColor2, t.lightColor, t.frameColor})
            EXPECT_TRUE(InUnitRange(c));
        EXPECT_NE(t.backgroundColor1, t.backgroundColor2);  // the gradient shows
    }
}

TEST(ThemePack, MissingKeysKeepTheDefaultsOfANewTheme) {
    ThemePack pack;
    // The empty first theme can only show defaults. The second gives index 7 at position 1, which
    // proves that the index comes from the text and not from the place in the list.
    ASSERT_TRUE(
        ParseThemePack(R"({"themeList": [{}, {"title": "B", "index": 7}]})", pack, nullptr));
    ASSERT_EQ(pack.themeList.size(), 2u);
    const Theme& t = pack.themeList[0];
    const engine::Color sky = engine::Color::FromBytes(177, 221, 254);
    ExpectColor(t.stageColor, sky);
    ExpectColor(t.backgroundColor1, sky);
    ExpectColor(t.backgroundColor2, sky);
    ExpectColor(t.lightColor, engine::Color::FromBytes(254, 251, 226));
    ExpectColor(t.frameColor, engine::Color::FromBytes(116, 82, 49));
    EXPECT_EQ(t.texture, nullptr);
    EXPECT_EQ(pack.themeList[1].title, "B");
    EXPECT_EQ(pack.themeList[1].index, 7);
}

TEST(ThemePack, ValuesAreReadInTheirOwnFields) {
    ThemePack pack;
    // Each colour gets different numbers, so two swapped fields would show. backgroundColor1 has
    // three numbers and must end up with alpha 1.
    ASSERT_TRUE(ParseThemePack(R"({"title": "T", "themeList": [{
        "stageColor": [0.1, 0.2, 0.3, 0.4], "backgroundColor1": [0.5, 0.6, 0.7],
        "backgroundColor2": [0, 0, 1, 1], "lightColor": [1, 0, 0, 1], "frameColor": [0, 1, 0, 0.5],
        "texture": "wood"}]})",
                               pack, nullptr));
    EXPECT_EQ(pack.title, "T");
    const Theme& t = pack.themeList[0];
    ExpectColor(t.stageColor, {0.1f, 0.2f, 0.3f, 0.4f});
    ExpectColor(t.backgroundColor1, {0.5f, 0.6f, 0.7f, 1.0f});
    ExpectColor(t.backgroundColor2, {0, 0, 1, 1});
    ExpectColor(t.lightColor, {1, 0, 0, 1});
    ExpectColor(t.frameColor, {0, 1, 0, 0.5f});
    EXPECT_EQ(t.texture->name(), "wood");
}

TEST(ThemePack, WrongKindOfValueLogsAndKeepsTheDefault) {
    engine::LogCapture log;
    ThemePack pack;
    ASSERT_TRUE(ParseThemePack(R"({"themeList": [{"stageColor": "red", "lightColor": [1, 0],
        "index": "two", "texture": 5, "frameColor": [0.2, 0.2, 0.2]}]})",
                               pack, nullptr));
    const Theme& t = pack.themeList[0];
    ExpectColor(t.stageColor, engine::Color::FromBytes(177, 221, 254));
    ExpectColor(t.lightColor, engine::Color::FromBytes(254, 251, 226));
    EXPECT_EQ(t.index, 0);
    EXPECT_EQ(t.texture, nullptr);
    ExpectColor(t.frameColor, {0.2f, 0.2f, 0.2f, 1.0f});
    // One message per bad value, named by its path. The array [1, 0] counts as bad because it has
    // too few numbers for a colour.
    EXPECT_EQ(log.Count("themeList[0].stageColor"), 1);
    EXPECT_EQ(log.Count("themeList[0].lightColor"), 1);
    EXPECT_EQ(log.Count("themeList[0].index"), 1);
    EXPECT_EQ(log.Count("themeList[0].texture"), 1);
}

TEST(ThemePack, UnusableTextIsAnErrorAndLeavesThePackAlone) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"not json", "not valid JSON"},
        {"[1, 2]", "no themeList"},
        {R"({"title": "x"})", "no themeList"},
        {R"({"themeList": 3})", "no themeList"},
        {R"({"themeList": []})", "themeList is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ThemePack pack;
        // A marker that a failed parse must not overwrite. The third case carries its own title
        // "x", so copying the title before checking themeList would fail here.
        pack.title = "kept";
        std::string error;
        EXPECT_FALSE(ParseThemePack(c.text, pack, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(pack.title, "kept");
    }
}

TEST(ThemePack, MissingFileNamesThePath) {
    ThemePack pack;
    std::string error;
    EXPECT_FALSE(LoadThemePackFile("/nonexistent/ThemePack.json", pack, &error));
    EXPECT_NE(error.find("/nonexistent/ThemePack.json"), std::string::npos);
}

}  // namespace
