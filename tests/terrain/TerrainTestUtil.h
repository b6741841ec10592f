/*
 * Decides with integer arithmetic, free of rounding, whether an outline touches itself, by
 * comparing each pair of edges once.
 */
#pragma once
// Geometry checks shared by the terrain tests.
#include <algorithm>
#include <polyclipping/clipper.hpp>

namespace terrain_test {

// Whether no two edges of the closed outline meet, except neighbours at their shared point.
inline bool IsSimple(const ClipperLib::Path& p) {
    using ClipperLib::IntPoint;
    const size_t n = p.size();
    if (n < 3) return false;
    auto cross = [](const IntPoint& o, const IntPoint& a, const IntPoint& b) {
        // Products of two 64-bit differences can exceed 64 bits. Returning the sign alone also
        // keeps the products of results in meet small.
        const __int128 v = static_cast<__int128>(a.X - o.X) * (b.Y - o.Y) -
                           static_cast<__int128>(a.Y - o.Y) * (b.X - o.X);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    // A bounding box test, which proves that q is on the segment only once cross has found the
    // three points in line.
    auto onSegment = [](const IntPoint& a, const IntPoint& b, const IntPoint& q) {
        return std::min(a.X, b.X) <= q.X && q.X <= std::max(a.X, b.X) &&
               std::min(a.Y, b.Y) <= q.Y && q.Y <= std::max(a.Y, b.Y);
    };
    auto meet = [&](const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
        const int d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c),
                  d4 = cross(a, b, d);
        // A true crossing has each edge's ends on opposite sides of the other; the zero cases
        // below catch mere touching.
        if (d1 * d2 < 0 && d3 * d4 < 0) return true;
        return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
               (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            // The closing edge n - 1 ends where edge 0 starts.
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) {
                // Neighbours share one point; they must not fold back onto each other.
                const IntPoint& s = j == i + 1 ? p[i] : p[j];
                const IntPoint& m = j == i + 1 ? p[j] : p[i];
                const IntPoint& e = j == i + 1 ? p[(j + 1) % n] : p[(i + 1) % n];
                // A straight run such as (0,0), (2,0), (4,0) passes; turning back, as in (0,0),
                // (4,0), (2,0), fails, and so does a repeated point.
                if (cross(s, m, e) == 0 && (onSegment(s, m, e) || onSegment(m, e, s))) return false;
                continue;
            }
            if (meet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    return true;
}

}  // namespace terrain_test
