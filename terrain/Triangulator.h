#pragma once
// Ear-clipping triangulation of a simple outline (world units, either winding).
#include <vector>

#include "engine/core/Math.h"

class Triangulator {
  public:
    explicit Triangulator(std::vector<engine::Vec2> points);

    // Vertex indices into the outline, three per triangle, each triangle counterclockwise.
    // A self-intersecting outline yields only the triangles found before clipping stalls.
    std::vector<int> Triangulate();
    // Signed area of the outline, positive when it runs counterclockwise (0 when empty).
    float Area() const;
    // Whether the corner at work-list positions u, v, w of the first n entries of V is an ear.
    bool Snip(int u, int v, int w, int n, const std::vector<int>& V) const;
    // Whether P lies in triangle ABC (counterclockwise), points on an edge included.
    static bool InsideTriangle(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C, engine::Vec2 P);

    // Signed area, set by Triangulate (stays 0 for fewer than three points).
    float area = 0;

  private:
    std::vector<engine::Vec2> m_points;
};
