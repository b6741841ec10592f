/*
 * Splits an outline into triangles by cutting off one corner at a time. Triangulate uses the sign
 * of Area to order a list of vertex indices, then walks that list in a circle: Snip tests three
 * consecutive entries, checking the rest with InsideTriangle, and an accepted middle vertex leaves
 * the list. The points themselves never change.
 */
#include "terrain/Triangulator.h"

#include <limits>
#include <utility>

using engine::Vec2;

Triangulator::Triangulator(std::vector<Vec2> points) : m_points(std::move(points)) {}

float Triangulator::Area() const {
    const int n = static_cast<int>(m_points.size());
    float a = 0.0f;
    // p trails q and starts at the last point, so the closing edge is summed too. With no points
    // the loop body never runs.
    for (int p = n - 1, q = 0; q < n; p = q++)
        a += m_points[p].x * m_points[q].y - m_points[q].x * m_points[p].y;
    return a * 0.5f;
}

std::vector<int> Triangulator::Triangulate() {
    std::vector<int> indices;
    const int n = static_cast<int>(m_points.size());
    if (n < 3) return indices;
    area = Area();

    // The work list always runs counterclockwise, whatever the outline's winding.
    std::vector<int> V(n);
    for (int i = 0; i < n; ++i) V[i] = area > 0 ? i : (n - 1) - i;

    int nv = n;
    int count = 2 * nv;  // fruitless tries left before the outline is judged not simple
    indices.reserve(3 * (n - 2));
    for (int v = nv - 1; nv > 2;) {
        if ((count--) <= 0) return indices;
        int u = v;
        if (nv <= u) u = 0;
        v = u + 1;
        if (nv <= v) v = 0;
        int w = v + 1;
        if (nv <= w) w = 0;
        if (Snip(u, v, w, nv, V)) {
            indices.push_back(V[u]);
            indices.push_back(V[v]);
            indices.push_back(V[w]);
            // Closes the gap left by v: position v now holds the next vertex, and the following
            // try starts there.
            for (int s = v, t = v + 1; t < nv; ++s, ++t) V[s] = V[t];
            --nv;
            // A clip gives the remaining corners new neighbours, so the tries start afresh: 8 for
            // a square, then 6 for the triangle left of it.
            count = 2 * nv;
        }
    }
    return indices;
}

bool Triangulator::Snip(int u, int v, int w, int n, const std::vector<int>& V) const {
    const Vec2 A = m_points[V[u]];
    const Vec2 B = m_points[V[v]];
    const Vec2 C = m_points[V[w]];
    // The threshold is the smallest positive float: only strictly convex corners qualify.
    if (std::numeric_limits<float>::denorm_min() >
        ((B.x - A.x) * (C.y - A.y)) - ((B.y - A.y) * (C.x - A.x)))
        return false;
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) continue;
        // Edges count as inside, so another entry at the same coordinates as a corner also blocks
        // the ear.
        if (InsideTriangle(A, B, C, m_points[V[p]])) return false;
    }
    return true;
}

bool Triangulator::InsideTriangle(Vec2 A, Vec2 B, Vec2 C, Vec2 P) {
    const float ax = C.x - B.x, ay = C.y - B.y;
    const float bx = A.x - C.x, by = A.y - C.y;
    const float cx = B.x - A.x, cy = B.y - A.y;
    const float apx = P.x - A.x, apy = P.y - A.y;
    const float bpx = P.x - B.x, bpy = P.y - B.y;
    const float cpx = P.x - C.x, cpy = P.y - C.y;
    const float aCrossBp = ax * bpy - ay * bpx;
    const float cCrossAp = cx * apy - cy * apx;
    const float bCrossCp = bx * cpy - by * cpx;
    return aCrossBp >= 0.0f && bCrossCp >= 0.0f && cCrossAp >= 0.0f;
}
