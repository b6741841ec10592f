#include "support/EzRandom.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kMultiplier = 16807u;
constexpr uint32_t kModulus = 2147483647u;
constexpr float kTwoToMinus31 = 1.0f / 2147483648.0f;

// NextDouble() can be exactly 1, which would put a floored draw one past the top of a non-empty
// range; the top value takes that draw instead. Empty or reversed ranges are floored as they are.
int FloorAtMost(float drawn, float top, bool nonEmpty) {
    return static_cast<int>(std::floor(nonEmpty ? std::min(drawn, top) : drawn));
}

}  // namespace

uint32_t EzRandom::seed_ = 1u;

uint32_t EzRandom::Generate() {
    // The product wraps at 2^32 before the modulus is taken; the sequence depends on it.
    seed_ = static_cast<uint32_t>(seed_ * kMultiplier) % kModulus;
    return seed_;
}

int EzRandom::NextInt() {
    return static_cast<int>(Generate());
}

float EzRandom::NextDouble() {
    return static_cast<float>(Generate()) * kTwoToMinus31;
}

float EzRandom::Value(float n) {
    return NextDouble() * n;
}

int EzRandom::Random(int n) {
    const float span = static_cast<float>(n) + 1.0f;
    return FloorAtMost(NextDouble() * span, span - 1.0f, span >= 1.0f);
}

int EzRandom::Range(int min, int max, bool include) {
    const float span = static_cast<float>(max) - static_cast<float>(min) + (include ? 1.0f : 0.0f);
    return FloorAtMost(NextDouble() * span, span - 1.0f, span >= 1.0f) + min;
}

int EzRandom::WeightedRandom(int min, int max, float gamma) {
    const float span = static_cast<float>(max) - static_cast<float>(min) + 1.0f;
    const float drawn = std::pow(Value(1.0f), gamma) * span + static_cast<float>(min);
    return FloorAtMost(drawn, static_cast<float>(max), span >= 1.0f);
}

void EzRandom::SetSeed(int newSeed) {
    SetSeed(static_cast<uint32_t>(newSeed));
}

void EzRandom::SetSeed(uint32_t newSeed) {
    seed_ = newSeed == 0u ? 1u : newSeed;
    Generate();
}

uint32_t EzRandom::GetSeed() {
    return seed_;
}

void EzRandom::Reset() {
    seed_ = 1u;
}
