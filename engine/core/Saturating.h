#pragma once
// Arithmetic for stored counters (score, stars, solve and restart counts, hint credits): a
// value read from a store may be anything a damaged or edited file holds, and adding to it
// must neither wrap nor be undefined. The sum stops at the ends of int.
#include <climits>
#include <cstdint>

namespace engine {

constexpr int SaturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace engine
