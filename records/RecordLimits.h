#pragma once
// What a stored level or solution may hold. The reader rejects a record beyond any of these, so
// that a hostile or damaged record cannot exhaust memory, overflow the physics broadphase or
// send a body so far that the physics never settles; the game then falls back as for any
// record it cannot read.
//
// Every limit sits far above what a real level uses (at most a handful of balls and obstacles,
// fifty sand cells, a few hundred recorded steps and drag points per section).
#include <cstdint>

#include "records/GameGlobals.h"

struct RecordLimits {
    // --- Counts ---
    static constexpr int maxBalls = 64;
    static constexpr int maxObstacles = 256;
    static constexpr int maxSoilItems = 4096;
    static constexpr int maxSections = 256;
    static constexpr int maxPlaybackFrames = 30000;  // per section: ten minutes of steps
    static constexpr int maxPlaybackItems = maxBalls + maxObstacles;  // per frame
    static constexpr int maxDragPoints = 16384;                       // per section

    // --- Ranges, world units and degrees ---
    // One field's size beyond each edge of the field: room for anything placed off screen on
    // purpose, nowhere near where float steps or the physics' solvers break down.
    static constexpr float minX = -GameGlobals::fieldWidth;
    static constexpr float maxX = 2.0f * GameGlobals::fieldWidth;
    static constexpr float minY = -GameGlobals::fieldHeight;
    static constexpr float maxY = 2.0f * GameGlobals::fieldHeight;
    // Lengths and radii: not negative, at most twice the field's height.
    static constexpr float maxSize = 2.0f * GameGlobals::fieldHeight;
    // Obstacle rotations: ten turns either way.
    static constexpr float maxRotation = 3600.0f;
    // Recorded angles (hundredths of a degree) accumulate while a ball rolls: a long roll turns
    // a ball a few thousand degrees, so the bound is far wider than the obstacles'.
    static constexpr std::int32_t maxRecordedAngle = 100000000;

    static constexpr bool InsideX(float x) { return x >= minX && x <= maxX; }
    static constexpr bool InsideY(float y) { return y >= minY && y <= maxY; }
    static constexpr bool SaneSize(float s) { return s >= 0.0f && s <= maxSize; }
    static constexpr bool SaneRotation(float r) { return r >= -maxRotation && r <= maxRotation; }
    // Positions in path units (hundredths of a world unit).
    static constexpr bool InsidePathX(std::int32_t x) {
        return x >= static_cast<std::int32_t>(minX * GameGlobals::pathScale) &&
               x <= static_cast<std::int32_t>(maxX * GameGlobals::pathScale);
    }
    static constexpr bool InsidePathY(std::int32_t y) {
        return y >= static_cast<std::int32_t>(minY * GameGlobals::pathScale) &&
               y <= static_cast<std::int32_t>(maxY * GameGlobals::pathScale);
    }
};
