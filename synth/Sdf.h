#pragma once
// Signed distances for pictures drawn by code (the icons, the desktop icon): negative inside a
// shape, positive outside, in the picture's own units.
#include <algorithm>
#include <cmath>

namespace Sdf {

struct P {
    float x, y;
};
inline P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
inline float Dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
inline float Len(P a) {
    return std::sqrt(Dot(a, a));
}

inline float Circle(P p, P c, float r) {
    return Len(p - c) - r;
}
// A stroke from a to b, halfWidth either side.
inline float Segment(P p, P a, P b, float halfWidth) {
    const P pa = p - a, ba = b - a;
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return Len(P{pa.x - ba.x * h, pa.y - ba.y * h}) - halfWidth;
}
// A box centred on c, half its size `half`, corners rounded by `radius`.
inline float Box(P p, P c, P half, float radius) {
    const P q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    const P o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(o) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

}  // namespace Sdf
