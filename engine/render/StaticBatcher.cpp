#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace engine::gl {
namespace {

bool IsIdentity(const Mat4& m) {
    return m.m == Mat4{}.m;
}

// A side wall laid out as sand pieces build it: near ring 0..n-1, far ring n..2n-1, and for
// each outline edge i the triangles (i, i+1, n+i) and (i+1, n+1+i, n+i).
bool IsWallLayout(const Mesh& m) {
    const size_t n = m.vertices.size() / 2;
    if (n < 2 || m.vertices.size() != 2 * n || m.triangles.size() != 6 * n) return false;
    for (size_t i = 0; i < n; ++i) {
        const int a = static_cast<int>(i), b = static_cast<int>((i + 1) % n);
        const int na = a + static_cast<int>(n), nb = b + static_cast<int>(n);
        const int* t = &m.triangles[6 * i];
        if (t[0] != a || t[1] != b || t[2] != na || t[3] != b || t[4] != nb || t[5] != na)
            return false;
    }
    return true;
}

// An outline edge by the exact bits of its end points in x and y.
std::array<uint32_t, 4> KeyOfEdge(const GpuVertex& a, const GpuVertex& b) {
    std::array<uint32_t, 4> k;
    std::memcpy(&k[0], &a.pos[0], 4);
    std::memcpy(&k[1], &a.pos[1], 4);
    std::memcpy(&k[2], &b.pos[0], 4);
    std::memcpy(&k[3], &b.pos[1], 4);
    return k;
}

Vec3 PosOf(const GpuVertex& v) {
    return Vec3{v.pos[0], v.pos[1], v.pos[2]};
}

// A triangle wound counter-clockwise around its outward side shows its back to an eye behind
// its plane; one seen edge-on (within rounding) counts as facing, so nothing the culling
// would have drawn is lost.
bool FacesAway(const GpuVertex& a, const GpuVertex& b, const GpuVertex& c, Vec3 eye) {
    const Vec3 p = PosOf(a);
    const Vec3 n = Cross(PosOf(b) - p, PosOf(c) - p);
    const Vec3 toEye = eye - p;
    return Dot(n, toEye) < -1e-4f * n.Length() * toEye.Length();
}

}  // namespace

BatchKey KeyOf(const Material& m) {
    BatchKey k;
    k.shader = m.shader();
    const TexturePtr& tex = m.mainTexture();
    k.texture = tex ? tex->id() : 0;
    k.color = m.color();
    k.emission = m.emission();
    k.tiling = m.textureScale();
    k.offset = m.textureOffset();
    k.transparent = m.transparent;
    k.queue = m.renderQueue;
    return k;
}

void StaticBatcher::BeginFrame() {
    rebuilds_ = 0;
    for (Batch& b : batches_) b.used = false;
    for (Slot& s : slots_) {
        s.members.clear();
        s.worlds.clear();
    }
}

void StaticBatcher::Add(const MeshRenderer& r, const MaterialPtr& m, const Mat4& world,
                        unsigned transformVersion) {
    const BatchKey key = KeyOf(*m);
    // Pieces come in runs of one look (faces, then their walls): try the last batch first.
    size_t i = lastBatch_ < batches_.size() && batches_[lastBatch_].key == key ? lastBatch_ : 0;
    while (i < batches_.size() && !(batches_[i].key == key)) ++i;
    lastBatch_ = i;
    if (i == batches_.size()) {
        batches_.push_back(Batch{key, m, GpuBuffer{}, false, false, Vec3{}});
        slots_.emplace_back();
    }
    Batch& b = batches_[i];
    if (!b.used) b.material = m;
    b.used = true;
    Slot& s = slots_[i];
    s.members.push_back(Member{&r, r.mesh->id(), r.mesh->version(), transformVersion});
    s.worlds.push_back(world);
}

void StaticBatcher::EndFrame(Vec3 eye) {
    for (size_t i = 0; i < batches_.size();) {
        Batch& b = batches_[i];
        if (!b.used) {
            batches_.erase(batches_.begin() + static_cast<long>(i));
            slots_.erase(slots_.begin() + static_cast<long>(i));
            continue;
        }
        const bool eyeMoved = b.outward && !b.material->doubleSided &&
                              (b.eye.x != eye.x || b.eye.y != eye.y || b.eye.z != eye.z);
        b.eye = eye;
        if (slots_[i].members != slots_[i].built || eyeMoved) Rebuild(i);
        ++i;
    }
}

void StaticBatcher::Rebuild(size_t index) {
    Slot& s = slots_[index];
    scratchV_.clear();
    scratchI_.clear();
    const bool walls = batches_[index].key.shader == ShaderKind::SandWall;
    std::vector<size_t> starts(s.members.size());
    for (size_t k = 0; k < s.members.size(); ++k) {
        starts[k] = scratchV_.size();
        AppendVertices(*s.members[k].renderer->mesh,
                       IsIdentity(s.worlds[k]) ? nullptr : &s.worlds[k], scratchV_);
    }
    std::vector<EdgeKey> edges;
    if (walls) CollectWallEdges(s, starts, edges);
    bool outward = walls;
    for (size_t k = 0; k < s.members.size() && outward; ++k)
        outward = IsWallLayout(*s.members[k].renderer->mesh);
    // Back faces are left out only where the batch is drawn with them culled.
    const Vec3* eye =
        outward && !batches_[index].material->doubleSided ? &batches_[index].eye : nullptr;
    for (size_t k = 0; k < s.members.size(); ++k) {
        const Mesh& mesh = *s.members[k].renderer->mesh;
        const uint32_t base = static_cast<uint32_t>(starts[k]);
        // A piece with broken indices appends nothing: it is left out, not the whole sand.
        if (walls && IsWallLayout(mesh))
            AppendOpenWalls(mesh, base, edges, eye);
        else
            AppendIndices(mesh, base, scratchI_);
    }
    batches_[index].outward = outward;
    batches_[index].buffer.Upload(scratchV_, scratchI_, true);
    s.built = s.members;
    ++rebuilds_;
}

void StaticBatcher::CollectWallEdges(const Slot& s, const std::vector<size_t>& starts,
                                     std::vector<EdgeKey>& edges) const {
    for (size_t k = 0; k < s.members.size(); ++k) {
        const Mesh& mesh = *s.members[k].renderer->mesh;
        if (!IsWallLayout(mesh)) continue;
        const size_t n = mesh.vertices.size() / 2;
        for (size_t i = 0; i < n; ++i)
            edges.push_back(
                KeyOfEdge(scratchV_[starts[k] + i], scratchV_[starts[k] + (i + 1) % n]));
    }
    std::sort(edges.begin(), edges.end());
}

// Two pieces that meet along a whole edge have walls back to back under their faces, which no
// ray from in front of the sand can reach; leaving them out removes most of the triangles of
// an undug field.
void StaticBatcher::AppendOpenWalls(const Mesh& mesh, uint32_t base,
                                    const std::vector<EdgeKey>& edges, const Vec3* eye) {
    const size_t n = mesh.vertices.size() / 2;
    // A counter-clockwise outline's wall triangles wind counter-clockwise around the outside;
    // a clockwise one's are turned around.
    float area = 0;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        area += scratchV_[base + j].pos[0] * scratchV_[base + i].pos[1] -
                scratchV_[base + i].pos[0] * scratchV_[base + j].pos[1];
    const bool flip = area < 0;
    for (size_t i = 0; i < n; ++i) {
        const EdgeKey reversed = KeyOfEdge(scratchV_[base + (i + 1) % n], scratchV_[base + i]);
        if (std::binary_search(edges.begin(), edges.end(), reversed)) continue;
        for (int t = 0; t < 6; t += 3) {
            const int* tri = &mesh.triangles[6 * i + t];
            const uint32_t a = base + static_cast<uint32_t>(tri[0]);
            const uint32_t b = base + static_cast<uint32_t>(tri[flip ? 2 : 1]);
            const uint32_t c = base + static_cast<uint32_t>(tri[flip ? 1 : 2]);
            if (eye && FacesAway(scratchV_[a], scratchV_[b], scratchV_[c], *eye)) continue;
            scratchI_.insert(scratchI_.end(), {a, b, c});
        }
    }
}

}  // namespace engine::gl
