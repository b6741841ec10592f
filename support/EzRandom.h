#pragma once
// Process-wide Lehmer generator (multiplier 16807, modulus 2^31 - 1) on a 32-bit state that
// wraps at 2^32 before the modulus. The seed is 1 at start-up, so every run draws the same
// sequence. Main thread only: a draw is an unguarded read-modify-write of the seed.
#include <cstdint>

class EzRandom {
  public:
    // Advances the seed and returns it (0 .. 2^31 - 2).
    static uint32_t Generate();
    static int NextInt();
    // Generate() * 2^-31 in single precision: in [0, 1], exactly 1 for the largest states.
    static float NextDouble();
    // In [0, n].
    static float Value(float n);
    // An integer in 0 .. n (n >= 0).
    static int Random(int n);
    // An integer in min .. max - 1, or min .. max with include; min when the range is empty.
    static int Range(int min, int max, bool include);
    // An integer in min .. max; gamma above 1 favours small results.
    static int WeightedRandom(int min, int max, float gamma);
    // 0 is taken as 1; one draw follows and is discarded.
    static void SetSeed(int newSeed);
    static void SetSeed(uint32_t newSeed);
    static uint32_t GetSeed();
    // Back to the start-up state (seed 1), for tests.
    static void Reset();

  private:
    static uint32_t seed_;
};
