/*
 * Keeps an outline as paths and, index for index, the convex pieces cut from each path. SetPath
 * filters the points, stores them and decomposes that one path; LocalParts later flattens the
 * pieces of every path into one list. paths_ and convex_ must stay the same length, so they are
 * resized together. Changed geometry is reported through MarkDirty, which RestoreShape skips when
 * the saved fixtures can be taken back.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/Physics.h"

namespace engine {

void PolygonCollider2D::SetPathCount(int n) {
    if (n < 0) {
        Log::ErrorParts("PolygonCollider2D on ", gameObject()->name(), ": bad path count ", n);
        return;
    }
    paths_.resize(static_cast<size_t>(n));
    convex_.resize(static_cast<size_t>(n));
    MarkDirty();
}

void PolygonCollider2D::SetPath(int i, std::vector<Vec2> points,
                                const std::vector<int>* triangles) {
    if (i < 0) {
        Log::ErrorParts("PolygonCollider2D on ", gameObject()->name(), ": bad path index ", i);
        return;
    }
    // Writing past the end leaves empty paths in between: index 3 on a one-path collider creates 1
    // and 2 with no points.
    if (static_cast<size_t>(i) >= paths_.size()) {
        paths_.resize(static_cast<size_t>(i) + 1);
        convex_.resize(static_cast<size_t>(i) + 1);
    }
    // Drop non-finite points, keeping a given triangulation pointing at the same points.
    std::vector<int> remap(points.size(), -1);
    std::vector<Vec2> kept;
    kept.reserve(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        if (!std::isfinite(points[k].x) || !std::isfinite(points[k].y)) continue;
        remap[k] = static_cast<int>(kept.size());
        kept.push_back(points[k]);
    }
    const size_t bad = points.size() - kept.size();
    std::vector<int> tris;
    if (triangles) {
        tris.reserve(triangles->size());
        // With four points of which point 1 is dropped, remap is {0, -1, 1, 2}: triangle (0, 2, 3)
        // becomes (0, 1, 2) and any triangle using point 1 goes. An incomplete triple at the end
        // is ignored.
        for (size_t t = 0; t + 2 < triangles->size(); t += 3) {
            int idx[3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                const int src = (*triangles)[t + k];
                idx[k] = src >= 0 && static_cast<size_t>(src) < remap.size() ? remap[src] : -1;
                ok = ok && idx[k] >= 0;
            }
            if (ok) tris.insert(tris.end(), idx, idx + 3);
        }
    }
    if (bad > 0)
        Log::ErrorParts("PolygonCollider2D on ", gameObject()->name(), ": dropped ", bad,
                        " non-finite points of path ", i);
    paths_[i] = std::move(kept);
    // A caller's triangulation stays in force even when filtering emptied it; Triangulate runs
    // only when none was passed.
    Decompose(i, triangles ? &tris : nullptr);
    MarkDirty();
}

void PolygonCollider2D::Decompose(int i, const std::vector<int>* triangles) {
    const std::vector<Vec2>& pts = paths_[i];
    if (triangles) {
        convex_[i] = ConvexDecomposition::MergeTriangles(pts, *triangles);
    } else {
        convex_[i] =
            ConvexDecomposition::MergeTriangles(pts, ConvexDecomposition::Triangulate(pts));
    }
}

void PolygonCollider2D::SaveShape(Shape* out) const {
    out->paths = paths_;
    out->convex = convex_;
    SaveFixtures(&out->fixtures);
}

void PolygonCollider2D::RestoreShape(const Shape& shape) {
    paths_ = shape.paths;
    convex_ = shape.convex;
    if (!RestoreFixtures(shape.fixtures)) MarkDirty();
}

int PolygonCollider2D::convexPartCount() const {
    int n = 0;
    for (const auto& parts : convex_) n += static_cast<int>(parts.size());
    return n;
}

std::vector<Collider2D::Part> PolygonCollider2D::LocalParts() const {
    std::vector<Part> out;
    out.reserve(static_cast<size_t>(convexPartCount()));
    for (const auto& parts : convex_)
        for (const auto& poly : parts) out.push_back(Part{poly, 0});
    return out;
}

}  // namespace engine
