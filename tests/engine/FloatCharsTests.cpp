// The portable float formatting and parsing, which the browser build runs, against the
// standard library's on the desktop: byte for byte on a large spread of values and on every
// number in the shipped levels and solutions.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FloatChars.h"

using engine::PortableFloatFromChars;
using engine::PortableFloatToChars;

namespace {

#if !defined(_LIBCPP_VERSION) || _LIBCPP_VERSION >= 14000
// The test comes after the standard headers because they define _LIBCPP_VERSION. With an older
// libc++ the comparisons with std::to_chars and std::from_chars drop out, and only the round trip
// through the portable pair is left.
#define ZANDOR_HAS_STD_FLOAT_CHARS 1
#endif

// The formatter returns the end of what it wrote, so the string is built from that range and needs
// no terminating zero.
std::string Portable(float v) {
    char buffer[48];
    return std::string(buffer, PortableFloatToChars(buffer, buffer + sizeof buffer, v));
}

// The values every run compares: edges, every power of two with its neighbours (where the
// rounding interval is lopsided), the decimal notation's switch points, and a spread of bit
// patterns over the whole range.
std::vector<float> Sample() {
    std::vector<float> out = {0.0f,
                              -0.0f,
                              1.0f,
                              0.1f,
                              0.3f,
                              1e-5f,
                              1e-4f,
                              123456.0f,
                              1e16f,
                              16777216.0f,
                              3.4028235e38f,
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::lowest()};
    // From the smallest subnormal, 2^-149, to the largest power a float holds, 2^127. Below a
    // power of two the floats lie twice as close as above it: 2^-24 apart under 1.0, 2^-23 over
    // it.
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        out.insert(out.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY), -p});
    }
    // 1e-45 still rounds to the smallest subnormal and 1e38 is still finite, so the whole range of
    // decimal exponents is covered.
    for (int e = -45; e <= 38; ++e) {
        const float p = static_cast<float>(std::pow(10.0, e));
        out.insert(out.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY)});
    }
    // The seed is fixed and the unsigned product wraps modulo 2^32, so every run compares the same
    // bit patterns.
    std::uint32_t state = 12345;
    for (int i = 0; i < 500000; ++i) {
        state = state * 1664525u + 1013904223u;
        const float v = std::bit_cast<float>(state);
        // Patterns with all exponent bits set are infinities or NaNs, which the bitwise read-back
        // checks are not meant for.
        if (std::isfinite(v)) out.push_back(v);
    }
    // Game-sized numbers: positions and sizes with a few decimals.
    for (int i = -20000; i <= 20000; i += 3) out.push_back(static_cast<float>(i) / 100.0f);
    return out;
}

// Walks arrays and objects to any depth. A number written as 3 is parsed as an integer and passed
// over, while 3.0 is collected.
void CollectNumbers(const nlohmann::json& j, std::vector<float>& out) {
    if (j.is_number_float()) {
        // The parser keeps a double; this narrows it to the float that gets formatted.
        out.push_back(j.get<float>());
    } else if (j.is_structured()) {
        for (const auto& item : j) CollectNumbers(item, out);
    }
}

// Every fractional number in content/levels and content/solutions, as the records hold it.
std::vector<float> ShippedRecordNumbers(int* files) {
    std::vector<float> out;
    *files = 0;
    for (const char* dir : {"content/levels", "content/solutions"}) {
        const std::filesystem::path folder = std::filesystem::path(ZANDOR_SOURCE_DIR) / dir;
        // Subfolders are not entered, and a missing folder throws, which fails the test instead of
        // giving an empty list.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            CollectNumbers(nlohmann::json::parse(text.str()), out);
            ++*files;
        }
    }
    return out;
}

#ifdef ZANDOR_HAS_STD_FLOAT_CHARS
// Without a precision argument std::to_chars gives the shortest text that reads back to the same
// float, which is the text the portable code has to match.
std::string Standard(float v) {
    char buffer[48];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

TEST(FloatChars, PortableFormattingIsTheStandardLibrarysByteForByte) {
    int mismatches = 0;
    const std::vector<float> values = Sample();
    for (float v : values) {
        const std::string mine = Portable(v), theirs = Standard(v);
        // Every mismatch is counted, but only the first ten are printed, so a broken formatter
        // does not flood the output.
        if (mine != theirs && ++mismatches <= 10)
            ADD_FAILURE() << std::bit_cast<std::uint32_t>(v) << ": " << mine << " vs " << theirs;
    }
    EXPECT_EQ(mismatches, 0) << "of " << values.size() << " values";
}

TEST(FloatChars, EveryNumberInTheShippedRecordsFormatsAsOnTheDesktop) {
    int files = 0;
    const std::vector<float> values = ShippedRecordNumbers(&files);
    // These two floors keep the loop below from passing on an empty or nearly empty set of
    // records.
    ASSERT_GT(files, 100);
    ASSERT_GT(values.size(), 1000u);
    for (float v : values) ASSERT_EQ(Portable(v), Standard(v)) << std::bit_cast<std::uint32_t>(v);
}

TEST(FloatChars, PortableParsingReadsBackWhatTheStandardLibraryReads) {
    for (float v : Sample()) {
        const std::string text = Standard(v);
        // Both results start from the same odd value, so a parser that fails to write its result
        // shows up as a 7.
        float mine = 7.0f, theirs = 7.0f;
        const auto a = PortableFloatFromChars(text.data(), text.data() + text.size(), mine);
        const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
        ASSERT_EQ(a.ec, b.ec) << text;
        ASSERT_EQ(a.ptr, b.ptr) << text;
        // Bits are compared because == would take -0 and 0 for equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(mine), std::bit_cast<std::uint32_t>(theirs)) << text;
    }
}

// The library's own answer is the expectation for each text. For example "1.5abc" stops after 1.5,
// "0x10" reads the 0 and stops at the x, and "+1" is refused because a leading plus is not
// accepted.
TEST(FloatChars, PortableParsingStopsAndFailsWhereTheStandardLibraryDoes) {
    for (const std::string text :
         {"",    "-",         "+1",  " 1",         "abc",   "1.5abc", "0x10",  "-0x1p3",
          "1e",  "1e+",       ".5",  "5.",         "1e99",  "-1e99",  "1e-60", "1e-40",
          "inf", "-infinity", "nan", "12.5e-3xyz", "00012", "-0"}) {
        float mine = 7.0f, theirs = 7.0f;
        const auto a = PortableFloatFromChars(text.data(), text.data() + text.size(), mine);
        const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
        EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
        EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << '"' << text << '"';
        // A NaN may carry different bits in the two parsers, so only its error code and end
        // position are compared.
        if (!std::isnan(theirs)) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(mine), std::bit_cast<std::uint32_t>(theirs))
                << '"' << text << '"';
        }
    }
}
#endif

// Needs nothing from the standard library's float conversions, so it also runs where the
// comparisons above are compiled out.
TEST(FloatChars, ShortTextsReadBackToTheSameFloat) {
    for (float v : Sample()) {
        const std::string text = Portable(v);
        float back = 0;
        const auto r = PortableFloatFromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << text;
    }
    EXPECT_EQ(Portable(0.1f), "0.1");
    // The shorter notation wins: "0.00001" takes seven characters, "1e-05" five. For 16777216 it
    // is the other way round, eight characters against the thirteen of "1.6777216e+07".
    EXPECT_EQ(Portable(1e-5f), "1e-05");
    EXPECT_EQ(Portable(-0.0f), "-0");
    EXPECT_EQ(Portable(16777216.0f), "16777216");
}

}  // namespace
