#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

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

// Directed edges of the polygons being merged and the polygon each belongs to, grouped by
// start vertex. Every edge is entered once at the start (the first polygon to name it keeps
// it); later edges are only removed or handed to another polygon.
class EdgeOwners {
  public:
    void Build(int vertexCount, const std::vector<std::vector<int>>& polys, size_t count) {
        start_.assign(static_cast<size_t>(vertexCount) + 1, 0);
        for (size_t p = 0; p < count; ++p)
            for (int v : polys[p]) ++start_[static_cast<size_t>(v) + 1];
        for (size_t v = 1; v < start_.size(); ++v) start_[v] += start_[v - 1];
        fill_.assign(start_.begin(), start_.end() - 1);
        to_.assign(static_cast<size_t>(start_.back()), -1);
        owner_.assign(static_cast<size_t>(start_.back()), -1);
        for (size_t p = 0; p < count; ++p) {
            const std::vector<int>& P = polys[p];
            for (size_t k = 0; k < P.size(); ++k) {
                const int i = P[k], j = P[(k + 1) % P.size()];
                if (Find(i, j) >= 0) continue;
                const int slot = fill_[static_cast<size_t>(i)]++;
                to_[static_cast<size_t>(slot)] = j;
                owner_[static_cast<size_t>(slot)] = static_cast<int>(p);
            }
        }
    }
    // Slot of edge i -> j, or -1.
    int Find(int i, int j) const {
        for (int s = start_[static_cast<size_t>(i)]; s < start_[static_cast<size_t>(i) + 1]; ++s)
            if (to_[static_cast<size_t>(s)] == j) return s;
        return -1;
    }
    int Owner(int slot) const { return owner_[static_cast<size_t>(slot)]; }
    void SetOwner(int slot, int p) { owner_[static_cast<size_t>(slot)] = p; }
    void Erase(int i, int j) {
        if (const int s = Find(i, j); s >= 0) to_[static_cast<size_t>(s)] = -1;
    }

  private:
    std::vector<int> start_, fill_, to_, owner_;
};

// Joins polygon q onto p across p's edge k (p[k] -> p[k+1]), which q holds reversed, into
// `out`. False (out unspecified) when q lacks that edge or the result repeats a vertex.
// `seen` has a slot per vertex, none of them equal to `stamp`.
bool Join(const std::vector<int>& p, const std::vector<int>& q, size_t k, std::vector<int>& out,
          std::vector<unsigned>& seen, unsigned stamp) {
    const int i = p[k], j = p[(k + 1) % p.size()];
    size_t m = 0;
    while (m < q.size() && !(q[m] == j && q[(m + 1) % q.size()] == i)) ++m;
    if (m == q.size()) return false;
    out.clear();
    for (size_t s = 0; s < p.size(); ++s) out.push_back(p[(k + 1 + s) % p.size()]);
    for (size_t s = 2; s < q.size(); ++s) out.push_back(q[(m + s) % q.size()]);
    for (int v : out) {
        if (seen[static_cast<size_t>(v)] == stamp) return false;
        seen[static_cast<size_t>(v)] = stamp;
    }
    return true;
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

// The finite points of `pts`, each kept unless it lies within the weld distance of one kept
// before it.
void WeldInto(const std::vector<Vec2>& pts, std::vector<Vec2>& out) {
    const double weld2 = static_cast<double>(ConvexDecomposition::kWeldDistance) *
                         ConvexDecomposition::kWeldDistance;
    out.clear();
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
}

// Counterclockwise hull without collinear points of the finite points `pts`, which it sorts.
void HullInto(std::vector<Vec2>& pts, std::vector<Vec2>& hull) {
    std::sort(pts.begin(), pts.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) {
        hull = pts;
        return;
    }
    hull.resize(2 * pts.size());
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
    // Working storage kept between calls: a collider is rebuilt after every cut.
    thread_local std::vector<std::vector<int>> polys;
    thread_local std::vector<char> alive;
    thread_local EdgeOwners owner;
    thread_local std::vector<int> joined;
    thread_local std::vector<unsigned> seen;
    thread_local unsigned stamp = 0;

    size_t count = 0;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        int a = tris[t], b = tris[t + 1], c = tris[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        if (!Finite(pts[a]) || !Finite(pts[b]) || !Finite(pts[c])) continue;
        const double cr = Cross(pts[a], pts[b], pts[c]);
        if (!(cr > 0) && !(cr < 0)) continue;
        if (cr < 0) std::swap(b, c);
        if (polys.size() <= count) polys.emplace_back();
        polys[count++].assign({a, b, c});
    }
    alive.assign(count, 1);
    owner.Build(n, polys, count);
    if (seen.size() < static_cast<size_t>(n)) {
        seen.assign(static_cast<size_t>(n), 0);
        stamp = 0;
    }

    for (size_t p = 0; p < count; ++p) {
        if (!alive[p]) continue;
        for (bool merged = true; merged;) {
            merged = false;
            std::vector<int>& P = polys[p];
            for (size_t k = 0; k < P.size() && !merged; ++k) {
                const int i = P[k], j = P[(k + 1) % P.size()];
                const int slot = owner.Find(j, i);
                if (slot < 0) continue;
                const int q = owner.Owner(slot);
                if (q == static_cast<int>(p) || !alive[static_cast<size_t>(q)]) continue;
                if (++stamp == 0) {
                    std::fill(seen.begin(), seen.end(), 0u);
                    stamp = 1;
                }
                if (!Join(P, polys[static_cast<size_t>(q)], k, joined, seen, stamp) ||
                    !ConvexWithin(pts, joined, maxVertices))
                    continue;
                owner.Erase(i, j);
                owner.Erase(j, i);
                const std::vector<int>& Q = polys[static_cast<size_t>(q)];
                for (size_t s = 0; s < Q.size(); ++s) {
                    const int e = owner.Find(Q[s], Q[(s + 1) % Q.size()]);
                    if (e >= 0 && owner.Owner(e) == q) owner.SetOwner(e, static_cast<int>(p));
                }
                alive[static_cast<size_t>(q)] = 0;
                P.swap(joined);
                merged = true;
            }
        }
    }

    std::vector<std::vector<Vec2>> out;
    for (size_t p = 0; p < count; ++p) {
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
    std::vector<Vec2> hull;
    HullInto(pts, hull);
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
    // Working storage kept between calls: every fixture of every rebuilt collider comes here.
    thread_local std::vector<Vec2> welded, hull, piece;
    WeldInto(part, welded);
    HullInto(welded, hull);
    DropFlatCorners(hull);
    if (hull.size() < 3) {
        ++dropped;
        return out;
    }
    if (hull.size() <= static_cast<size_t>(kMaxVertices)) {
        if (IsSafe(hull))
            out.emplace_back(hull.begin(), hull.end());
        else
            ++dropped;
        return out;
    }
    // Fan from the first corner; neighbouring pieces share an edge.
    const size_t step = kMaxVertices - 2;
    for (size_t s = 1; s + 1 < hull.size(); s += step) {
        piece.assign(1, hull[0]);
        const size_t end = std::min(s + step, hull.size() - 1);
        for (size_t i = s; i <= end; ++i) piece.push_back(hull[i]);
        if (IsSafe(piece))
            out.emplace_back(piece.begin(), piece.end());
        else
            ++dropped;
    }
    return out;
}

}  // namespace engine
