/*
 * Runs ParseOptions on argument lists and checks that a full list fills the matching fields, while
 * each malformed one gives no options and a message in err.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

TEST(Options, ParsesEveryOption) {
    std::string err;
    // Flags without a value stand before options that take one, as --headless before --level, so a
    // flag that swallowed the next word would show.
    auto o = ParseOptions(
        {"--data-dir", "/tmp/d",     "--package-dir", "/tmp/p", "--size",       "1080x2340",
         "--lang",     "de",         "--log",         "/tmp/l", "--headless",   "--level",
         "1003",       "--autoplay", "--seconds",     "2.5",    "--screenshot", "s.png",
         "--dev",      "--no-ads"},
        &err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->packageDir, "/tmp/p");
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 2340);
    EXPECT_EQ(o->lang, "de");
    EXPECT_EQ(o->logFile, "/tmp/l");
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->level, 1003);
    EXPECT_TRUE(o->autoplay);
    EXPECT_FLOAT_EQ(o->seconds, 2.5f);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_TRUE(o->dev);
    EXPECT_TRUE(o->noAds);
}

TEST(Options, RejectsUnknownAndMalformed) {
    // A word that names an option is not taken as a value, as in --lang --headless, and an empty
    // folder name is refused.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},         {"--size", "1080"},    {"--size", "0x100"},      {"--size", "axb"},
        {"--level"},         {"--level", "-3"},     {"--level", "12x"},       {"--seconds", "nan"},
        {"--seconds", "-1"}, {"--data-dir"},        {"--lang", "--headless"}, {"headless"},
        {"--data-dir", ""},  {"--package-dir", ""},
    };
    for (const auto& args : bad) {
        std::string err;
        EXPECT_FALSE(ParseOptions(args, &err)) << args[0];
        EXPECT_FALSE(err.empty());
    }
}
