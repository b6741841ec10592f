#pragma once
// Turning outlines into shapes Box2D accepts: triangulation, merging into convex parts and the
// checks that keep degenerate polygons away from b2PolygonShape (whose assertions abort).
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ConvexDecomposition {
  public:
    // Below these a part is dropped: Box2D's weld distance and a minimum area (world units).
    static constexpr float kWeldDistance = 0.005f;  // b2_linearSlop
    static constexpr double kMinArea = 1e-4;
    static constexpr int kMaxVertices = 8;  // b2_maxPolygonVertices

    // Ear clipping of a simple outline of either winding: indices into `points`, three per
    // counterclockwise triangle. Repeated and collinear points are tolerated; an outline
    // that is not simple yields the triangles found before clipping got stuck.
    static std::vector<int> Triangulate(const std::vector<Vec2>& points);

    // Merges triangles that share an edge into convex polygons of at most `maxVertices`
    // corners (Hertel-Mehlhorn, greedy). Triangles of either winding; indices out of range
    // or degenerate triangles are skipped. Each result is counterclockwise.
    static std::vector<std::vector<Vec2>> MergeTriangles(const std::vector<Vec2>& points,
                                                         const std::vector<int>& triangles,
                                                         int maxVertices = kMaxVertices);

    // Counterclockwise convex hull without collinear points.
    static std::vector<Vec2> Hull(const std::vector<Vec2>& points);

    // Makes Box2D-safe convex polygons from one convex part: drops non-finite points, welds
    // points closer than kWeldDistance, hulls, removes corners that barely turn, splits hulls
    // of more than kMaxVertices corners and drops what is smaller than kMinArea or thinner
    // than kWeldDistance. Returns the parts kept; `dropped` grows by the parts given up.
    static std::vector<std::vector<Vec2>> MakeSafe(const std::vector<Vec2>& part, int& dropped);

    // True when Box2D can take the polygon as it stands: 3 to 8 finite counterclockwise
    // corners that all turn, no two closer than kWeldDistance, area and thickness as above.
    static bool IsSafe(const std::vector<Vec2>& polygon);

    static double SignedArea(const std::vector<Vec2>& points);
};

}  // namespace engine
