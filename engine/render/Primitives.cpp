/*
 * Builds the game's meshes as parallel lists of positions, normals and UVs plus triangle indices
 * into them. Flat-sided shapes go through AddFlatQuad or AddPrism, which give each face its own
 * vertices so that edges stay hard; the sphere shares vertices between triangles for smooth
 * shading. Each mesh builder ends in Finish, or calls another that does, so the bounds fit the
 * final vertices.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Triangles wind counter-clockwise seen from outside (right-handed x, y, z).
void AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
}

int Count(const Mesh& m) {
    return static_cast<int>(m.vertices.size());
}

void AddTriangle(Mesh& m, int a, int b, int c) {
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

// A flat quad a-b-c-d (counter-clockwise seen from its front) with its own normal.
void AddFlatQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    // The cross product points to the side from which a-b-c-d runs counter-clockwise: a = (0,0,0),
    // b = (1,0,0), d = (0,1,0) give (0,0,1).
    const Vec3 n = Cross(b - a, d - a).Normalized();
    const int base = Count(m);
    AddVertex(m, a, n, {0, 0});
    AddVertex(m, b, n, {1, 0});
    AddVertex(m, c, n, {1, 1});
    AddVertex(m, d, n, {0, 1});
    AddTriangle(m, base, base + 1, base + 2);
    AddTriangle(m, base, base + 2, base + 3);
}

MeshPtr Finish(MeshPtr m) {
    // This also marks the mesh changed, so it belongs after the last edit of the vertices.
    m->RecalculateBounds();
    return m;
}

// The mean of the corners, not the centre of area: points crowded on one side pull it that way,
// and with it the hub of AddPrism's fans.
Vec2 Centroid(const std::vector<Vec2>& pts) {
    Vec2 c;
    for (Vec2 p : pts) c += p;
    return pts.empty() ? c : c / static_cast<float>(pts.size());
}

// Signed area with y up: positive for counter-clockwise outlines.
float SignedArea(const std::vector<Vec2>& pts) {
    float a = 0;
    // The modulo closes the outline. Corners (0,0), (2,0), (0,2) sum to 0 + 4 + 0, halved to 2; in
    // reverse order they give -2.
    for (size_t i = 0; i < pts.size(); ++i) a += Cross(pts[i], pts[(i + 1) % pts.size()]);
    return a * 0.5f;
}

// The outline is a copy because a clockwise one gets reversed: the index orders below rely on
// counter-clockwise points and on zMin being below zMax. Fewer than three points add nothing. With
// n points the two faces take 2(n + 1) vertices and the sides 4n, since no corner is shared
// between faces.
void AddPrism(Mesh& m, std::vector<Vec2> outline, float zMin, float zMax) {
    if (outline.size() < 3) return;
    if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    const Vec2 c = Centroid(outline);
    const int n = static_cast<int>(outline.size());
    // Back face (z = zMax, normal +z) and front face (z = zMin, normal -z) as fans.
    for (int face = 0; face < 2; ++face) {
        const float z = face == 0 ? zMax : zMin;
        const Vec3 normal{0, 0, face == 0 ? 1.0f : -1.0f};
        const int centre = Count(m);
        AddVertex(m, ToVec3(c, z), normal, {0.5f, 0.5f});
        for (int i = 0; i < n; ++i) AddVertex(m, ToVec3(outline[i], z), normal, outline[i] - c);
        for (int i = 0; i < n; ++i) {
            // The rim starts one past the centre vertex and wraps: with n = 4, i = 3 joins centre
            // + 4 to centre + 1. The zMin face is seen from the other side, so it swaps a and b.
            const int a = centre + 1 + i, b = centre + 1 + (i + 1) % n;
            if (face == 0)
                AddTriangle(m, centre, a, b);
            else
                AddTriangle(m, centre, b, a);
        }
    }
    for (int i = 0; i < n; ++i) {
        const Vec2 p = outline[i], q = outline[(i + 1) % n];
        AddFlatQuad(m, ToVec3(p, zMin), ToVec3(q, zMin), ToVec3(q, zMax), ToVec3(p, zMax));
    }
}

}  // namespace

MeshPtr Primitives::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(3, rings);
    auto m = std::make_shared<Mesh>("Sphere");
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        const float polar = v * kPi;  // 0 at +y, pi at -y
        // Goes up to segments inclusive, so the seam has two columns at the same place, one with u
        // = 0 and one with u = 1; a shared column would run the texture backwards across the last
        // strip.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float az = u * 2 * kPi;
            const Vec3 n{std::sin(polar) * std::cos(az), std::cos(polar),
                         std::sin(polar) * std::sin(az)};
            AddVertex(*m, n * radius, n, {u, 1 - v});
        }
    }
    const int row = segments + 1;
    // The first and last rings meet at a pole: one triangle per quad there, the other would
    // have no area.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = r * row + s, b = a + row;
            if (r > 0) AddTriangle(*m, a, a + 1, b);
            if (r + 1 < rings) AddTriangle(*m, a + 1, b + 1, b);
        }
    return Finish(m);
}

MeshPtr Primitives::Box(Vec3 size, Vec3 center) {
    auto m = std::make_shared<Mesh>("Box");
    const Vec3 h = size * 0.5f;
    auto P = [&](float sx, float sy, float sz) {
        return center + Vec3{sx * h.x, sy * h.y, sz * h.z};
    };
    // The corner order decides where each normal points: on the front, b - a goes up and d - a
    // goes right, whose cross product is -z.
    AddFlatQuad(*m, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1));  // front, -z
    AddFlatQuad(*m, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1));      // back, +z
    AddFlatQuad(*m, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1));  // left
    AddFlatQuad(*m, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1));      // right
    AddFlatQuad(*m, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));      // top
    AddFlatQuad(*m, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1));  // bottom
    return Finish(m);
}

MeshPtr Primitives::Cylinder(float radius, float length, int segments, bool alongY) {
    std::vector<Vec2> circle;
    segments = std::max(3, segments);
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / segments;
        circle.push_back(Vec2{std::cos(a), std::sin(a)} * radius);
    }
    auto m = std::make_shared<Mesh>("Cylinder");
    AddPrism(*m, circle, -length * 0.5f, length * 0.5f);
    if (alongY)
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            // Turn z into y: (x, y, z) -> (x, z, -y) keeps the winding.
            const Vec3 p = m->vertices[i], n = m->normals[i];
            m->vertices[i] = Vec3{p.x, p.z, -p.y};
            m->normals[i] = Vec3{n.x, n.z, -n.y};
        }
    m->SetName("Cylinder");
    return Finish(m);
}

MeshPtr Primitives::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>("Quad");
    const float w = width * 0.5f, h = height * 0.5f;
    // Facing the camera: normal -z.
    AddFlatQuad(*m, {-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0});
    // AddFlatQuad runs u from a to b, which here is the left edge going up; these values put u
    // across and v up.
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    return Finish(m);
}

MeshPtr Primitives::Prism(const std::vector<Vec2>& outline, float zMin, float zMax) {
    auto m = std::make_shared<Mesh>("Prism");
    AddPrism(*m, outline, zMin, zMax);
    return Finish(m);
}

MeshPtr Primitives::Star(float outerRadius, float innerRadius, int points, float depth) {
    points = std::max(3, points);
    std::vector<Vec2> outline;
    for (int i = 0; i < 2 * points; ++i) {
        // Outer and inner corners alternate half a point apart: five points give ten corners, 36
        // degrees apart, from 90 degrees (straight up).
        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / points;
        const float r = i % 2 == 0 ? outerRadius : innerRadius;
        outline.push_back(Vec2{std::cos(a), std::sin(a)} * r);
    }
    auto m = Prism(outline, -depth * 0.5f, depth * 0.5f);
    m->SetName("Star");
    return m;
}

std::vector<Vec2> Primitives::RoundedRect(Vec2 size, float cornerRadius, int cornerSegments) {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // The radius stops at half the shorter side: a 4 by 2 rectangle with radius 5 gets 1, and its
    // short ends become half circles. Sizes must not be negative, as std::clamp needs an upper
    // bound of at least 0.
    const float r = std::clamp(cornerRadius, 0.0f, std::min(hx, hy));
    cornerSegments = std::max(1, cornerSegments);
    const Vec2 centres[4] = {
        {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}, {hx - r, -hy + r}};
    std::vector<Vec2> out;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= cornerSegments; ++i) {
            // Corner c sweeps from c to c + 1 quarter turns with both ends included; the straight
            // sides are the gaps between corners. Four segments give 20 points.
            const float a = kPi * 0.5f * (c + static_cast<float>(i) / cornerSegments);
            out.push_back(centres[c] + Vec2{std::cos(a), std::sin(a)} * r);
        }
    return out;
}

MeshPtr Primitives::Parts(const std::vector<std::vector<Vec2>>& convexParts, float zMin,
                          float zMax) {
    auto m = std::make_shared<Mesh>("Parts");
    // Each part is wound on its own, so parts may mix directions.
    for (const auto& part : convexParts) AddPrism(*m, part, zMin, zMax);
    return Finish(m);
}

MeshPtr Primitives::Bomb(float radius) {
    auto body = Sphere(radius, 20, 14);
    auto fuse = Cylinder(radius * 0.18f, radius * 0.35f, 12, true);
    // The stub now spans 0.875 to 1.225 radii, so its base sinks into the sphere and leaves no
    // gap. Merge computes new bounds from the moved vertices.
    for (Vec3& v : fuse->vertices) v.y += radius * 1.05f;
    auto m = Merge({body, fuse});
    m->SetName("Bomb");
    return m;
}

MeshPtr Primitives::Merge(const std::vector<MeshPtr>& meshes) {
    auto m = std::make_shared<Mesh>("Merged");
    for (const MeshPtr& part : meshes) {
        if (!part) continue;
        const int base = Count(*m);
        m->vertices.insert(m->vertices.end(), part->vertices.begin(), part->vertices.end());
        m->normals.insert(m->normals.end(), part->normals.begin(), part->normals.end());
        m->uv.insert(m->uv.end(), part->uv.begin(), part->uv.end());
        // Pads missing normals and UVs; otherwise the next mesh's entries would land on this one's
        // vertices.
        m->normals.resize(m->vertices.size());
        m->uv.resize(m->vertices.size());
        for (int t : part->triangles) m->triangles.push_back(base + t);
    }
    return Finish(m);
}

}  // namespace engine
