/*
 * Stateless angle and plane-geometry helpers, built in layers on a few base functions. GetAngleY
 * passes the x and z parts through GetAngle and wraps the result with FixAngle, and both
 * Perpendicular forms go through RotateVector. The circle sweep takes the nearest point of the
 * motion line from ClosestPointonLine and steps back from it to the contact position. Results are
 * returned by value, except that the sweep writes into the circle it is given.
 */
#include "support/EzMath.h"

#include <algorithm>
#include <cmath>

using engine::kPi;
using engine::Vec2;
using engine::Vec3;

namespace {

// Below this squared length a line or a step counts as a point.
constexpr float kDegenerateLengthSquared = 0.00001f;

}  // namespace

// A vertical direction is handled apart because dy / dx would divide by zero. Elsewhere atan
// yields only -90 to 90, so the left half-plane adds 180 and the lower right quadrant adds 360:
// (-1, 1) gives -45 + 180 = 135, and (1, -1) gives -45 + 360 = 315.
float EzMath::GetAngle(float dx, float dy, bool upIsZero) {
    float angle;
    if (dx == 0.0f) {
        angle = dy > 0.0f ? 90.0f : 270.0f;
    } else {
        angle = std::atan(dy / dx) * engine::kRadToDegSixDigits;
        if (dx < 0.0f) {
            angle += 180.0f;
        } else if (dy < 0.0f) {
            angle += 360.0f;
        }
    }
    return upIsZero ? 90.0f - angle : angle;
}

float EzMath::GetAngleY(Vec3 v, bool upIsZero) {
    return FixAngle(GetAngle(v.x, v.z, upIsZero));
}

// The loops put the open end at -180, so -180 itself becomes 180, and 270 becomes -90. The negated
// test also sends NaN to fmod; NaN then fails both loop conditions and is returned.
float EzMath::FixAngle(float angle) {
    // fmod is exact, so for ordinary angles this equals stepping by 360; it also keeps huge
    // angles (where angle - 360 == angle) and infinities from looping for ever.
    if (!(std::fabs(angle) <= 360.0f)) angle = std::fmod(angle, 360.0f);
    while (angle > 180.0f) angle -= 360.0f;
    while (angle <= -180.0f) angle += 360.0f;
    return angle;
}

float EzMath::Sin(float degrees) {
    return std::sin(degrees * kPi / 180.0f);
}

float EzMath::Cos(float degrees) {
    return std::cos(degrees * kPi / 180.0f);
}

float EzMath::ProgressInIntervall(float value, float min, float max) {
    // Equal bounds would divide by zero below. Reversed bounds still work: value 7 with min 10 and
    // max 0 gives -3 / -10 = 0.3.
    if (max == min) return value < min ? 0.0f : 1.0f;
    return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

Vec2 EzMath::RotateVector(Vec2 v, float degrees) {
    const float r = degrees * kPi / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return Vec2{v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec3 EzMath::RotateVector(Vec3 v, float degrees) {
    const float r = degrees * kPi / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return Vec3{v.x * c - v.z * s, 0.0f, v.x * s + v.z * c};
}

Vec2 EzMath::Perpendicular(Vec2 v) {
    return RotateVector(v, 90.0f);
}

Vec3 EzMath::Perpendicular(Vec3 v) {
    return RotateVector(v, 90.0f);
}

Vec2 EzMath::ReflectVector2(Vec2 move, Vec2 normal) {
    // The factor 2 * dot is right only for a unit normal. Move (3, -4) with normal (0, 2) uses n =
    // (0, 1), a dot product of -4, and returns (3, 4).
    const Vec2 n = normal.Normalized();
    return move - 2.0f * engine::Dot(move, n) * n;
}

HitVector EzMath::FindIntersection(Vec2 B1, Vec2 B2, Vec2 W1, Vec2 W2) {
    const Vec2 dB = B2 - B1;
    const Vec2 dW = W2 - W1;
    // The cross product of both directions, zero when they are parallel or when either segment has
    // no length. For B (0, 0)-(4, 0) and W (2, -1)-(2, 3) it is 16, giving u = 0.25, time = 0.5
    // and the crossing (2, 0).
    const float den = dB.x * dW.y - dB.y * dW.x;
    if (den == 0.0f) return HitVector{};
    const Vec2 fromW = B1 - W1;
    const float u = (dB.x * fromW.y - dB.y * fromW.x) / den;
    const float time = (fromW.y * dW.x - fromW.x * dW.y) / den;
    return HitVector{u >= 0.0f && u <= 1.0f, time, W1 + u * dW};
}

float EzMath::PolygonArea(std::span<const Vec2> vectors) {
    if (vectors.empty()) return 0.0f;
    float sum = 0.0f;
    size_t j = vectors.size() - 1;
    // j trails i by one and starts at the last point, so the closing edge is counted too. The unit
    // square (0, 0), (1, 0), (1, 1), (0, 1) sums to -2 and returns -1.
    for (size_t i = 0; i < vectors.size(); j = i++) {
        sum += (vectors[j].x + vectors[i].x) * (vectors[j].y - vectors[i].y);
    }
    return 0.5f * sum;
}

Vec2 EzMath::ClosestPointonLine(float lx1, float ly1, float lx2, float ly2, float x0, float y0) {
    const float A = ly2 - ly1;
    const float B = lx1 - lx2;
    // The line is written as A * x + B * y = C1 and its perpendicular through (x0, y0) as -B * x +
    // A * y = C2; the return solves the pair. The result is not limited to the stretch between the
    // two points.
    const float C1 = A * lx1 + B * ly1;
    const float C2 = -B * x0 + A * y0;
    const float det = A * A + B * B;
    if (std::fabs(det) <= kDegenerateLengthSquared) return Vec2{x0, y0};
    return Vec2{(A * C1 - B * C2) / det, (A * C2 + B * C1) / det};
}

Circle& EzMath::DynamicCircleStaticCircleCollision(Circle& circle1, const Circle& circle2) {
    const float reach = circle1.radius + circle2.radius;
    const Vec2 step{circle1.vx, circle1.vy};
    const Vec2 other{circle2.x, circle2.y};
    if (step.LengthSquared() <= kDegenerateLengthSquared) {
        // The line of motion is undefined; the sweep would move the circle to a made-up place.
        const Vec2 offset = other - Vec2{circle1.x, circle1.y};
        if (offset.LengthSquared() <= reach * reach) circle1.didCollide = true;
        return circle1;
    }
    const Vec2 p = ClosestPointonLine(circle1.x, circle1.y, circle1.x + step.x, circle1.y + step.y,
                                      other.x, other.y);
    const float closestSquared = (other - p).LengthSquared();
    if (closestSquared <= reach * reach) {
        // Reach is the hypotenuse and the distance from p to the other centre is one leg, so back
        // is the other leg. With reach 5 and a closest distance of 3, the centre is set 4 before
        // p, exactly touching. didCollide is only ever set here, so an earlier true stays.
        const float back = std::sqrt(reach * reach - closestSquared);
        const Vec2 centre = p - back * step / step.Length();
        circle1.x = centre.x;
        circle1.y = centre.y;
        circle1.didCollide = true;
    }
    return circle1;
}
