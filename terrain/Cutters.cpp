/*
 * Turns cutting shapes given in world units into closed Clipper outlines on an integer grid. Each
 * builder works out its corners in float, scales them to path units and passes every coordinate
 * through Truncate, so NaN and huge values are dealt with in one place. No state is kept between
 * calls. TerrainService subtracts the outlines from sand pieces with even-odd filling, so there
 * the winding of a cutter does not affect the result.
 */
#include "terrain/Cutters.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using engine::kPi;
using engine::Vec2;

namespace {
// Points per half circle for a radius: trunc(radius) x 3 + 8, held to a sane range.
int HalfCirclePoints(float radius) {
    // Held before the cast, because converting a float beyond int's range is undefined; 1e6 x 3
    // still fits. Radius 2.7 gives 2 x 3 + 8 = 14, while -3 gives -1, held to 0, so the outline
    // comes out empty.
    const float r = std::clamp(radius, -1.0e6f, 1.0e6f);
    const int n = static_cast<int>(std::trunc(r)) * 3 + 8;
    return std::clamp(n, 0, Cutters::kMaxHalfCirclePoints);
}
}  // namespace

cInt Cutters::Truncate(float pathUnits) {
    // std::clamp lets NaN through, and casting NaN to an integer is undefined.
    if (std::isnan(pathUnits)) return 0;
    // In double: the limit has no exact float.
    constexpr double kLimit = static_cast<double>(ClipperLib::loRange);
    return static_cast<cInt>(std::clamp(static_cast<double>(pathUnits), -kLimit, kLimit));
}

IntPoint Cutters::ToPath(Vec2 world) {
    return IntPoint(Truncate(world.x * scale), Truncate(world.y * scale));
}

Vec2 Cutters::ToWorld(const IntPoint& p) {
    return Vec2{static_cast<float>(p.X) * GameGlobals::pathUnit,
                static_cast<float>(p.Y) * GameGlobals::pathUnit};
}

Path Cutters::GetCutterTouchPath(Vec2 toPos, Vec2 fromPos, float radius) {
    const float a = std::atan2(toPos.y - fromPos.y, toPos.x - fromPos.x);
    const int n = HalfCirclePoints(radius);
    const float R = scale * radius;
    Path path;
    path.reserve(2 * n);
    auto half = [&](Vec2 centre, float start) {
        for (int i = 0; i < n; ++i) {
            // The step is pi / n, so i never reaches the closing angle; the other half starts
            // there, which avoids a doubled point when both centres coincide. Radius 0.5 gives n =
            // 8 and steps of 22.5 degrees.
            const float t = a + static_cast<float>(i) * kPi / static_cast<float>(n) + start;
            path.emplace_back(Truncate(centre.x * scale + R * std::cos(t)),
                              Truncate(centre.y * scale + R * std::sin(t)));
        }
    };
    // For a stroke to the right (a = 0) this half runs from the top through the left to the
    // bottom, and the next from the bottom through the right to the top.
    half(fromPos, kPi / 2.0f);
    half(toPos, 3.0f * kPi / 2.0f);
    return path;
}

Path Cutters::GetCutterBoxPath(Vec2 pos, Vec2 size, float angle) {
    const float theta = angle * 0.017453292f;
    const float c = std::cos(theta), s = std::sin(theta);
    const float hx = size.x / 2.0f, hy = size.y / 2.0f;
    const Vec2 corners[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    Path path;
    path.reserve(4);
    for (Vec2 k : corners)
        path.emplace_back(Truncate((pos.x + (k.x * c - k.y * s)) * scale),
                          Truncate((pos.y + (k.x * s + k.y * c)) * scale));
    return path;
}

Path Cutters::GetCutterExplosionPath(Vec2 fromPos, float outerRadius, float innerRadius) {
    const float r = std::clamp(outerRadius, -1.0e6f, 1.0e6f);
    // The count stays even, so spikes and notches still alternate where the outline closes: radius
    // 2.7 gives 2 x 2 + 12 = 16 points, 8 of them spikes.
    const int n = std::clamp(static_cast<int>(std::trunc(r)) * 2 + 12, 0, 2 * kMaxHalfCirclePoints);
    Path path;
    path.reserve(n);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * 2.0f * kPi / static_cast<float>(n) + kPi / 2.0f;
        const float radius = i % 2 == 0 ? outerRadius : innerRadius;
        path.emplace_back(Truncate(fromPos.x * scale + scale * radius * std::cos(t)),
                          Truncate(fromPos.y * scale + scale * radius * std::sin(t)));
    }
    return path;
}

Path Cutters::GetPathForCollider(Vec2 pos, const engine::PolygonCollider2D& collider,
                                 float scaleUp) {
    if (collider.pathCount() == 0) return {};
    return GetPathForCollider(pos, collider.GetPath(0), scaleUp);
}

Path Cutters::GetPathForCollider(Vec2 pos, const std::vector<Vec2>& points, float scaleUp) {
    Path path;
    path.reserve(points.size());
    for (Vec2 p : points)
        path.emplace_back(Truncate(scale * (pos.x + p.x * scaleUp)),
                          Truncate(scale * (pos.y + p.y * scaleUp)));
    return path;
}

Path Cutters::GetCutterRoundedCornerPath(Vec2 pos, float radius, int angle) {
    const float R = scale * radius;
    const float cx = pos.x * scale, cy = pos.y * scale;
    Path path;
    path.reserve(11);
    for (int j = 0; j < 10; ++j) {
        // Ten steps of 9 degrees: angle 90 covers 90 to 171, and the corner point follows
        // directly.
        const float t =
            static_cast<float>(angle) * kPi / 180.0f + static_cast<float>(j) * (kPi / 2.0f) / 10.0f;
        path.emplace_back(Truncate(cx + R * std::cos(t)), Truncate(cy + R * std::sin(t)));
    }
    switch (angle) {
        case 0:
            path.emplace_back(Truncate(cx + R), Truncate(cy + R));
            break;
        case 90:
            path.emplace_back(Truncate(cx - R), Truncate(cy + R));
            break;
        case 180:
            path.emplace_back(Truncate(cx - R), Truncate(cy - R));
            break;
        case 270:
            path.emplace_back(Truncate(cx + R), Truncate(cy - R));
            break;
        default:
            break;
    }
    return path;
}
