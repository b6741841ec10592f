#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace engine {
namespace {

// Products of float coordinates are exact in double, so the signs below are reliable.
double Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

double Dist2(Vec2 a, Vec2 b) {
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

bool Finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Point in triangle ABC (counterclockwise), points on an edge included.
bool InsideTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    return Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0 && Cross(a, b, p) >= 0;
}

// Corner turn at b relative to the lengths of its edges: > 0 convex, < 0 reflex.
double Turn(Vec2 a, Vec2 b, Vec2 c) {
    const double len = std::sqrt(Dist2(a, b) * Dist2(b, c));
    return len > 0 ? Cross(a, b, c) / len : 0;
}

constexpr double kFlatTurn = 1e-9;

uint64_t EdgeKey(int i, int j) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32) | static_cast<uint32_t>(j);
}

// Joins polygon q onto p across p's edge k (p[k] -> p[k+1]), which q holds reversed.
std::vector<int> Join(const std::vector<int>& p, const std::vector<int>& q, size_t k) {
    const int i = p[k], j = p[(k + 1) % p.size()];
    size_t m = 0;
    while (m < q.size() && !(q[m] == j && q[(m + 1) % q.size()] == i)) ++m;
    if (m == q.size()) return {};
    std::vector<int> out;
    out.reserve(p.size() + q.size() - 2);
    for (size_t s = 0; s < p.size(); ++s) out.push_back(p[(k + 1 + s) % p.size()]);
    for (size_t s = 2; s < q.size(); ++s) out.push_back(q[(m + s) % q.size()]);
    std::vector<int> sorted = out;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return {};
    return out;
}

// Convex (flat corners allowed) with at most maxCorners corners that really turn.
bool ConvexWithin(const std::vector<Vec2>& pts, const std::vector<int>& poly, int maxCorners) {
    int corners = 0;
    const size_t n = poly.size();
    for (size_t s = 0; s < n; ++s) {
        const double t = Turn(pts[poly[(s + n - 1) % n]], pts[poly[s]], pts[poly[(s + 1) % n]]);
        if (t < -kFlatTurn) return false;
        if (t > kFlatTurn) ++corners;
    }
    return corners <= maxCorners;
}

std::vector<Vec2> Weld(const std::vector<Vec2>& pts) {
    const double weld2 = static_cast<double>(ConvexDecomposition::kWeldDistance) *
                         ConvexDecomposition::kWeldDistance;
    std::vector<Vec2> out;
    for (Vec2 p : pts) {
        if (!Finite(p)) continue;
        bool unique = true;
        for (Vec2 q : out)
            if (Dist2(p, q) < weld2) {
                unique = false;
                break;
            }
        if (unique) out.push_back(p);
    }
    return out;
}

// Sine of the least turn a corner may make: below it the corner's float normals are hard to
// tell apart and its float convexity is uncertain.
constexpr double kMinTurn = 1e-4;

// Removes corners that barely turn; removing a corner of a convex polygon keeps it convex.
void DropFlatCorners(std::vector<Vec2>& poly) {
    for (bool again = true; again && poly.size() > 3;) {
        again = false;
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i)
            if (Turn(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n]) < kMinTurn) {
                poly.erase(poly.begin() + static_cast<long>(i));
                again = true;
                break;
            }
    }
}

}  // namespace

double ConvexDecomposition::SignedArea(const std::vector<Vec2>& pts) {
    double a = 0;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = pts[(i + n - 1) % n], q = pts[i];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return a * 0.5;
}

std::vector<int> ConvexDecomposition::Triangulate(const std::vector<Vec2>& pts) {
    std::vector<int> out;
    const int n = static_cast<int>(pts.size());
    if (n < 3) return out;
    const double area = SignedArea(pts);
    if (!(area > 0) && !(area < 0)) return out;  // zero or NaN: nothing to fill
    std::vector<int> V(n);
    for (int i = 0; i < n; ++i) V[i] = area > 0 ? i : n - 1 - i;
    for (size_t i = V.size(); i-- > 0 && V.size() > 1;)
        if (pts[V[i]] == pts[V[(i + 1) % V.size()]]) V.erase(V.begin() + static_cast<long>(i));

    auto isEar = [&](int u, int v, int w, int nv) {
        const Vec2 a = pts[V[u]], b = pts[V[v]], c = pts[V[w]];
        if (!(Cross(a, b, c) > 0)) return false;
        for (int p = 0; p < nv; ++p) {
            if (p == u || p == v || p == w) continue;
            const Vec2 q = pts[V[p]];
            if (q == a || q == b || q == c) continue;  // the outline touching itself
            if (InsideTriangle(a, b, c, q)) return false;
        }
        return true;
    };

    int nv = static_cast<int>(V.size());
    int guard = 2 * nv;
    int v = nv - 1;
    while (nv > 2) {
        if (guard-- <= 0) {
            // Stuck: a flat corner or a spike blocks every ear. Dropping it loses no area;
            // without one the outline is not simple and we keep what was found.
            bool removed = false;
            for (int i = 0; i < nv && !removed; ++i)
                if (Cross(pts[V[(i + nv - 1) % nv]], pts[V[i]], pts[V[(i + 1) % nv]]) == 0) {
                    V.erase(V.begin() + i);
                    removed = true;
                }
            if (!removed) break;
            --nv;
            guard = 2 * nv;
            continue;
        }
        int u = v < nv ? v : 0;
        v = u + 1 < nv ? u + 1 : 0;
        const int w = v + 1 < nv ? v + 1 : 0;
        if (isEar(u, v, w, nv)) {
            out.push_back(V[u]);
            out.push_back(V[v]);
            out.push_back(V[w]);
            V.erase(V.begin() + v);
            --nv;
            guard = 2 * nv;
        }
    }
    return out;
}

std::vector<std::vector<Vec2>> ConvexDecomposition::MergeTriangles(const std::vector<Vec2>& pts,
                                                                   const std::vector<int>& tris,
                                                                   int maxVertices) {
    const int n = static_cast<int>(pts.size());
    std::vector<std::vector<int>> polys;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        int a = tris[t], b = tris[t + 1], c = tris[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        if (!Finite(pts[a]) || !Finite(pts[b]) || !Finite(pts[c])) continue;
        const double cr = Cross(pts[a], pts[b], pts[c]);
        if (!(cr > 0) && !(cr < 0)) continue;
        if (cr < 0) std::swap(b, c);
        polys.push_back({a, b, c});
    }
    std::vector<bool> alive(polys.size(), true);
    std::unordered_map<uint64_t, int> owner;
    for (size_t p = 0; p < polys.size(); ++p)
        for (size_t k = 0; k < 3; ++k)
            owner.emplace(EdgeKey(polys[p][k], polys[p][(k + 1) % 3]), static_cast<int>(p));

    for (size_t p = 0; p < polys.size(); ++p) {
        if (!alive[p]) continue;
        for (bool merged = true; merged;) {
            merged = false;
            std::vector<int>& P = polys[p];
            for (size_t k = 0; k < P.size() && !merged; ++k) {
                const int i = P[k], j = P[(k + 1) % P.size()];
                auto it = owner.find(EdgeKey(j, i));
                if (it == owner.end()) continue;
                const int q = it->second;
                if (q == static_cast<int>(p) || !alive[q]) continue;
                std::vector<int> joined = Join(P, polys[q], k);
                if (joined.empty() || !ConvexWithin(pts, joined, maxVertices)) continue;
                owner.erase(EdgeKey(i, j));
                owner.erase(EdgeKey(j, i));
                const std::vector<int>& Q = polys[q];
                for (size_t s = 0; s < Q.size(); ++s) {
                    auto e = owner.find(EdgeKey(Q[s], Q[(s + 1) % Q.size()]));
                    if (e != owner.end() && e->second == q) e->second = static_cast<int>(p);
                }
                alive[q] = false;
                P = std::move(joined);
                merged = true;
            }
        }
    }

    std::vector<std::vector<Vec2>> out;
    for (size_t p = 0; p < polys.size(); ++p) {
        if (!alive[p]) continue;
        std::vector<Vec2> poly;
        poly.reserve(polys[p].size());
        for (int idx : polys[p]) poly.push_back(pts[idx]);
        out.push_back(std::move(poly));
    }
    return out;
}

std::vector<Vec2> ConvexDecomposition::Hull(const std::vector<Vec2>& input) {
    std::vector<Vec2> pts;
    pts.reserve(input.size());
    for (Vec2 p : input)
        if (Finite(p)) pts.push_back(p);
    std::sort(pts.begin(), pts.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    std::vector<Vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    return hull;
}

bool ConvexDecomposition::IsSafe(const std::vector<Vec2>& poly) {
    const size_t n = poly.size();
    if (n < 3 || n > static_cast<size_t>(kMaxVertices)) return false;
    const double weld2 = static_cast<double>(kWeldDistance) * kWeldDistance;
    double diameter2 = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!Finite(poly[i])) return false;
        if (!(Turn(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n]) >= kMinTurn)) return false;
        for (size_t j = i + 1; j < n; ++j) {
            const double d2 = Dist2(poly[i], poly[j]);
            if (d2 < weld2) return false;
            diameter2 = std::max(diameter2, d2);
        }
    }
    const double area = SignedArea(poly);
    if (!(area >= kMinArea)) return false;
    // 2A / diameter lies between the polygon's least width and twice that.
    return 2 * area / std::sqrt(diameter2) >= kWeldDistance;
}

std::vector<std::vector<Vec2>> ConvexDecomposition::MakeSafe(const std::vector<Vec2>& part,
                                                             int& dropped) {
    std::vector<std::vector<Vec2>> out;
    std::vector<Vec2> hull = Hull(Weld(part));
    DropFlatCorners(hull);
    if (hull.size() < 3) {
        ++dropped;
        return out;
    }
    std::vector<std::vector<Vec2>> pieces;
    if (hull.size() <= static_cast<size_t>(kMaxVertices)) {
        pieces.push_back(hull);
    } else {
        // Fan from the first corner; neighbouring pieces share an edge.
        const size_t step = kMaxVertices - 2;
        for (size_t s = 1; s + 1 < hull.size(); s += step) {
            std::vector<Vec2> piece{hull[0]};
            const size_t end = std::min(s + step, hull.size() - 1);
            for (size_t i = s; i <= end; ++i) piece.push_back(hull[i]);
            pieces.push_back(std::move(piece));
        }
    }
    for (auto& piece : pieces) {
        if (IsSafe(piece))
            out.push_back(std::move(piece));
        else
            ++dropped;
    }
    return out;
}

}  // namespace engine
