#pragma once
// Cutter outlines in path units (0.01 world unit), counterclockwise. Every coordinate is
// computed in float as world value x 100 and truncated toward zero; positions and sizes are
// world units, angles as named.
#include <polyclipping/clipper.hpp>
#include <vector>

#include "engine/core/Math.h"
#include "records/GameGlobals.h"

namespace engine {
class PolygonCollider2D;
}

class Cutters {
  public:
    static constexpr float scale = GameGlobals::pathScale;
    // Points per half circle stop growing here (a radius of about 338 world units), which
    // keeps absurd radii from building huge outlines.
    static constexpr int kMaxHalfCirclePoints = 1024;

    // Capsule of half-width `radius` from `fromPos` to `toPos`: 2n points, n = trunc(radius)
    // x 3 + 8, first around `fromPos`, then around `toPos`. Equal positions give a 2n-gon.
    static ClipperLib::Path GetCutterTouchPath(engine::Vec2 toPos, engine::Vec2 fromPos,
                                               float radius);
    // Rectangle of `size` centred on `pos`, turned by `angle` degrees.
    static ClipperLib::Path GetCutterBoxPath(engine::Vec2 pos, engine::Vec2 size, float angle);
    // Star of trunc(outerRadius) x 2 + 12 points around `fromPos`, spikes at even indices,
    // starting straight above the centre.
    static ClipperLib::Path GetCutterExplosionPath(engine::Vec2 fromPos, float outerRadius,
                                                   float innerRadius);
    // The collider's first path (its own coordinates; the object's rotation and scale are not
    // applied) scaled by `scaleUp` and moved to `pos`. No path gives an empty outline.
    static ClipperLib::Path GetPathForCollider(engine::Vec2 pos,
                                               const engine::PolygonCollider2D& collider,
                                               float scaleUp);
    static ClipperLib::Path GetPathForCollider(engine::Vec2 pos,
                                               const std::vector<engine::Vec2>& points,
                                               float scaleUp);
    // The sliver between a quarter circle of `radius` around `pos` and the corner of its
    // enclosing square: 10 arc points from `angle` degrees, then the corner point. Only
    // 0, 90, 180 and 270 have a corner; any other angle gives the 10 arc points alone.
    static ClipperLib::Path GetCutterRoundedCornerPath(engine::Vec2 pos, float radius, int angle);

    // A float already in path units, truncated toward zero; NaN gives 0 and values are held
    // within Clipper's fast coordinate range.
    static ClipperLib::cInt Truncate(float pathUnits);
    static ClipperLib::IntPoint ToPath(engine::Vec2 world);
    static engine::Vec2 ToWorld(const ClipperLib::IntPoint& p);
};
