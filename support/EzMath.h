#pragma once
// Angle and 2D geometry helpers. Angles are in degrees; single precision throughout.
#include <span>

#include "engine/core/Math.h"
#include "support/EzTypes.h"

class EzMath {
  public:
    using Vec2 = engine::Vec2;
    using Vec3 = engine::Vec3;

    // Direction of (dx, dy) counter-clockwise from +x, in [0, 360); (0, 0) gives 270.
    // With upIsZero: 90 minus that, i.e. clockwise from +y, in (-270, 90].
    static float GetAngle(float dx, float dy, bool upIsZero);
    // GetAngle of (v.x, v.z), wrapped into (-180, 180].
    static float GetAngleY(Vec3 v, bool upIsZero);
    // The same angle in (-180, 180]; NaN for a non-finite angle.
    static float FixAngle(float angle);
    static float Sin(float degrees);
    static float Cos(float degrees);
    // Where value lies between min (0) and max (1), clamped to [0, 1]. For min == max:
    // 0 below min, 1 from min on.
    static float ProgressInIntervall(float value, float min, float max);
    // Counter-clockwise rotation by degrees.
    static Vec2 RotateVector(Vec2 v, float degrees);
    // Rotation in the x-z plane (x towards z); the result's y is always 0.
    static Vec3 RotateVector(Vec3 v, float degrees);
    // RotateVector(v, 90).
    static Vec2 Perpendicular(Vec2 v);
    static Vec3 Perpendicular(Vec3 v);
    // move mirrored at the line whose normal is `normal` (any length; a zero normal gives move).
    static Vec2 ReflectVector2(Vec2 move, Vec2 normal);
    // Crossing of the lines through B1-B2 and W1-W2; `inside` only says it lies on W1..W2.
    // Parallel lines give {false, 0, (0, 0)}.
    static HitVector FindIntersection(Vec2 B1, Vec2 B2, Vec2 W1, Vec2 W2);
    // Signed area; negative for counter-clockwise order with y up; 0 for no points.
    static float PolygonArea(std::span<const Vec2> vectors);
    // Foot of the perpendicular from (x0, y0) on the line through (lx1, ly1)-(lx2, ly2);
    // (x0, y0) itself when the two line points (nearly) coincide.
    static Vec2 ClosestPointonLine(float lx1, float ly1, float lx2, float ly2, float x0, float y0);
    // Sweeps circle1 along (vx, vy) against the standing circle2. On contact, moves circle1 to
    // the touching position and sets didCollide; returns circle1. A circle that does not move
    // (step under 0.0032 long) stays put and collides only when it already overlaps circle2.
    static Circle& DynamicCircleStaticCircleCollision(Circle& circle1, const Circle& circle2);
};
