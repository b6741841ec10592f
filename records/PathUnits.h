#pragma once
// Conversions between world units and path units (hundredths of a world unit), the integer
// unit of terrain paths and recorded positions. Angles use the same factor: hundredths of a
// degree.
#include <cmath>
#include <cstdint>
#include <limits>

#include "records/GameGlobals.h"

// value x 100, truncated toward zero (-1.237 gives -123). The product is taken in float, as the
// game's positions are floats. NaN gives 0; values beyond the 32-bit range are clamped to it.
inline std::int32_t ToPathUnits(float value) {
    const float scaled = std::trunc(value * GameGlobals::pathScale);
    if (std::isnan(scaled)) return 0;
    // 2^31 is exactly representable as a float; anything at or above it does not fit.
    constexpr float kLimit = 2147483648.0f;
    if (scaled >= kLimit) return std::numeric_limits<std::int32_t>::max();
    if (scaled < -kLimit) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

// units x 0.01: back to world units (or degrees). Dividing by 100 rounds once, where
// multiplying by the inexact float 0.01 would round twice.
inline float FromPathUnits(std::int32_t units) {
    return static_cast<float>(units) / GameGlobals::pathScale;
}
