/*
 * Pins the EzRandom sequence to exact numbers, then checks the ranges and the distribution built
 * on it. The generator keeps one state behind static calls, so the order of calls matters: each
 * draw replaces the state, and the fixture puts it back to 1 around each test. Since every test
 * starts from a known state, even the loops of thousands of draws give the same values on every
 * run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "support/EzRandom.h"

namespace {

// A seed whose first draw after SetSeed is 2147483646, the largest state: as a float times 2^-31
// it rounds to exactly 1. Found by inverting the step (16807 is odd, so it has an inverse
// modulo 2^32) twice from that state.
constexpr uint32_t kSeedBeforeTopState = 3307052493u;

class EzRandomTest : public ::testing::Test {
  protected:
    // The state outlives a test, so draws left over from an earlier one would shift every expected
    // number below. TearDown resets as well, so that later code in the same process starts from
    // seed 1.
    void SetUp() override { EzRandom::Reset(); }
    void TearDown() override { EzRandom::Reset(); }
};

TEST_F(EzRandomTest, StartsFromSeedOneAndWrapsAt32Bits) {
    EXPECT_EQ(EzRandom::GetSeed(), 1u);
    EXPECT_EQ(EzRandom::NextInt(), 16807);
    // 16807 * 16807 = 282475249, still below 2^31 - 1, so neither the wraparound nor the modulus
    // has touched it yet.
    EXPECT_EQ(EzRandom::NextInt(), 282475249);
    // 282475249 * 16807 overflows 32 bits; a generator without the wraparound would give
    // 1622650073 here.
    EXPECT_EQ(EzRandom::NextInt(), 1622647863);
    EXPECT_EQ(EzRandom::Generate(), 947787490u);
    // Generate returns the new state itself and GetSeed only reads it, so the two must agree.
    EXPECT_EQ(EzRandom::GetSeed(), 947787490u);
}

TEST_F(EzRandomTest, ResetRestartsTheSequence) {
    EzRandom::NextInt();
    EzRandom::NextInt();
    EzRandom::Reset();
    EXPECT_EQ(EzRandom::NextInt(), 16807);
}

TEST_F(EzRandomTest, SetSeedStoresThenDrawsOnce) {
    struct Case {
        const char* what;
        // A captureless lambda converts to this plain pointer and keeps each literal's own type,
        // 0u or 0, up to the call; a shared integer field would lose it.
        void (*set)();
        uint32_t seedAfter;
    };
    const Case cases[] = {
        {"zero is taken as one", [] { EzRandom::SetSeed(0u); }, 16807u},
        {"signed zero", [] { EzRandom::SetSeed(0); }, 16807u},
        {"five", [] { EzRandom::SetSeed(5); }, 84035u},
        // -1 is 2^32 - 1 as unsigned: (-16807 mod 2^32) mod (2^31 - 1).
        {"minus one", [] { EzRandom::SetSeed(-1); }, 2147466842u},
        {"unsigned max", [] { EzRandom::SetSeed(4294967295u); }, 2147466842u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EzRandom::Reset();
        c.set();
        // The stored seed has already been stepped once: 5 gives 5 * 16807 = 84035, not 5.
        EXPECT_EQ(EzRandom::GetSeed(), c.seedAfter);
    }
    EzRandom::SetSeed(0);
    EXPECT_EQ(EzRandom::NextInt(), 282475249);
}

TEST_F(EzRandomTest, NextDoubleAndValueScaleTheState) {
    const float first = EzRandom::NextDouble();
    EXPECT_FLOAT_EQ(first, 16807.0f / 2147483648.0f);
    // Rewinds so that Value(10) scales the same first draw; the call after it takes the second,
    // 282475249 / 2^31, about 0.1315.
    EzRandom::Reset();
    EXPECT_FLOAT_EQ(EzRandom::Value(10), 10 * first);
    EXPECT_FLOAT_EQ(EzRandom::Value(10), 10 * (282475249.0f / 2147483648.0f));
}

TEST_F(EzRandomTest, NextDoubleReachesExactlyOneAtTheTopState) {
    EzRandom::SetSeed(kSeedBeforeTopState);
    // A float has 24 significant bits and its neighbours just below 2^31 lie 128 apart, so
    // 2147483646 rounds up to 2^31.
    EXPECT_EQ(EzRandom::NextDouble(), 1.0f);
    EXPECT_EQ(EzRandom::GetSeed(), 2147483646u);
}

TEST_F(EzRandomTest, IntegerDrawsStayInRangeWhenTheDrawIsOne) {
    // Floor of 1 * span would be one past the top of every range.
    struct Case {
        const char* what;
        int (*draw)();
        int expected;
    };
    const Case cases[] = {
        {"Random(5)", [] { return EzRandom::Random(5); }, 5},
        {"Range(0, 10, false)", [] { return EzRandom::Range(0, 10, false); }, 9},
        {"Range(-3, 4, true)", [] { return EzRandom::Range(-3, 4, true); }, 4},
        {"WeightedRandom(2, 9, 2)", [] { return EzRandom::WeightedRandom(2, 9, 2); }, 9},
        {"Range(3, 3, false)", [] { return EzRandom::Range(3, 3, false); }, 3},
        {"Random(0)", [] { return EzRandom::Random(0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each draw moves the state off the top, so every case has to be seeded again.
        EzRandom::SetSeed(kSeedBeforeTopState);
        EXPECT_EQ(c.draw(), c.expected);
    }
}

TEST_F(EzRandomTest, DegenerateRangesAlwaysGiveTheirOnlyValue) {
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(EzRandom::Random(0), 0);
        ASSERT_EQ(EzRandom::Range(3, 3, false), 3);
        ASSERT_EQ(EzRandom::Range(-7, -7, true), -7);
    }
}

TEST_F(EzRandomTest, IntegerDrawsCoverTheirRange) {
    struct Case {
        const char* what;
        int (*draw)();
        int low, high;
    };
    const Case cases[] = {
        {"Random(5)", [] { return EzRandom::Random(5); }, 0, 5},
        {"Range(2, 6, false)", [] { return EzRandom::Range(2, 6, false); }, 2, 5},
        {"Range(-2, 2, true)", [] { return EzRandom::Range(-2, 2, true); }, -2, 2},
        {"WeightedRandom(1, 4, 1)", [] { return EzRandom::WeightedRandom(1, 4, 1); }, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<int> seen;
        for (int i = 0; i < 3000; ++i) {
            const int v = c.draw();
            ASSERT_GE(v, c.low);
            ASSERT_LE(v, c.high);
            seen.insert(v);
        }
        // With the bounds asserted above, the right number of distinct values means none was
        // missed: Range(2, 6, false) must yield 2, 3, 4 and 5, so 5 - 2 + 1 = 4.
        EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1);
    }
}

TEST_F(EzRandomTest, WeightedRandomWithGammaAboveOneFavoursSmallResults) {
    // Mean of floor(10 * x^3) for uniform x is about 2.13; for gamma 1 it is 4.5.
    double weighted = 0;
    double plain = 0;
    const int n = 5000;
    // Cubing pulls draws down: x = 0.5 gives floor(10 * 0.125) = 1, where gamma 1 gives 5.
    for (int i = 0; i < n; ++i) weighted += EzRandom::WeightedRandom(0, 9, 3);
    for (int i = 0; i < n; ++i) plain += EzRandom::WeightedRandom(0, 9, 1);
    EXPECT_NEAR(weighted / n, 2.13, 0.3);
    EXPECT_NEAR(plain / n, 4.5, 0.3);
}

}  // namespace
