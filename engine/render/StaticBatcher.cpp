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
        batches_.push_back(Batch{key, m, GpuBuffer{}, false});
        slots_.emplace_back();
    }
    Batch& b = batches_[i];
    if (!b.used) b.material = m;
    b.used = true;
    Slot& s = slots_[i];
    s.members.push_back(Member{&r, r.mesh->id(), r.mesh->version(), transformVersion});
    s.worlds.push_back(world);
}

void StaticBatcher::EndFrame() {
    for (size_t i = 0; i < batches_.size();) {
        if (!batches_[i].used) {
            batches_.erase(batches_.begin() + static_cast<long>(i));
            slots_.erase(slots_.begin() + static_cast<long>(i));
            continue;
        }
        if (slots_[i].members != slots_[i].built) Rebuild(i);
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
    for (size_t k = 0; k < s.members.size(); ++k) {
        const Mesh& mesh = *s.members[k].renderer->mesh;
        const uint32_t base = static_cast<uint32_t>(starts[k]);
        // A piece with broken indices appends nothing: it is left out, not the whole sand.
        if (walls && IsWallLayout(mesh)) {
            AppendOpenWalls(mesh, base, edges);
        } else {
            AppendIndices(mesh, base, scratchI_);
            outward = false;
        }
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
                                    const std::vector<EdgeKey>& edges) {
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
            scratchI_.push_back(base + static_cast<uint32_t>(tri[0]));
            scratchI_.push_back(base + static_cast<uint32_t>(tri[flip ? 2 : 1]));
            scratchI_.push_back(base + static_cast<uint32_t>(tri[flip ? 1 : 2]));
        }
    }
}

}  // namespace engine::gl
