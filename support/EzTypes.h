#pragma once
// Records taken and returned by EzMath, and the touch record. The vector and colour types
// themselves are the engine's (engine/core/Math.h).
#include "engine/core/Math.h"

// Result of EzMath::FindIntersection.
struct HitVector {
    bool inside = false;    // the crossing lies on the second segment (W1..W2)
    float time = 0.0f;      // parameter along the first segment: 0 at B1, 1 at B2
    engine::Vec2 position;  // the crossing point
};

// A circle for EzMath::DynamicCircleStaticCircleCollision; (vx, vy) is its motion in one step.
struct Circle {
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float radius = 0.0f;
    bool didCollide = false;

    Circle() = default;
    Circle(float x, float y, float vx, float vy, float radius)
        : x(x), y(y), vx(vx), vy(vy), radius(radius) {}
};

struct EzTouch {
    int touchID = 0;
    engine::Vec2 touchPos;
    engine::Vec2 lastTouchPos;
};
