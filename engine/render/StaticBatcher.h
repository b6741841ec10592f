#pragma once
// Merges the MeshRenderers marked batchStatic (the sand) into one vertex buffer per look:
// renderers whose materials agree on shader, texture, colours and tiling share a batch even
// when each has its own Material object. A batch is rebuilt only when its member list, a
// member's mesh version or a member's transform changed since the last build. Side walls
// that two pieces share along a whole edge are left out (they cannot be seen), and walls are
// wound to face out of their piece whichever way its outline runs; walls that turn their back
// to the camera's eye are left out too (culling would drop them after the driver had
// transformed them), so a wall batch is also rebuilt when the eye moves. Internal to the
// GLES 3 backend; needs its context.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/GLResources.h"
#include "engine/render/Render.h"

namespace engine::gl {

struct BatchKey {
    ShaderKind shader = ShaderKind::Lit;
    unsigned long texture = 0;
    Color color, emission;
    Vec2 tiling, offset;
    bool transparent = false;
    int queue = 2000;
    bool operator==(const BatchKey&) const = default;
};

BatchKey KeyOf(const Material& m);

class StaticBatcher {
  public:
    struct Batch {
        BatchKey key;
        MaterialPtr material;  // the first member's: supplies the uniforms
        GpuBuffer buffer;
        bool used = false;
        // Every triangle faces out of its piece, counter-clockwise around its outward side
        // (side walls in the sand's layout): back faces can be culled.
        bool outward = false;
        Vec3 eye;  // the camera position the back-facing walls were left out for
    };

    // Call once per frame before Add.
    void BeginFrame();
    // `world` is the renderer's object-to-world matrix; `transformVersion` its Transform's.
    void Add(const MeshRenderer& r, const MaterialPtr& m, const Mat4& world,
             unsigned transformVersion);
    // Rebuilds what changed and drops batches that lost every member. `eye` is the camera's
    // position in the world (a perspective view).
    void EndFrame(Vec3 eye);

    const std::vector<Batch>& batches() const { return batches_; }
    // Batches rebuilt by the last EndFrame (for tests and the benchmark).
    int rebuildsLastFrame() const { return rebuilds_; }

  private:
    struct Member {
        const MeshRenderer* renderer;
        unsigned long meshId;
        unsigned meshVersion;
        unsigned transformVersion;
        bool operator==(const Member&) const = default;
    };
    // A frame's members; their renderers (and so their meshes) are alive until EndFrame.
    struct Slot {
        std::vector<Member> members, built;
        std::vector<Mat4> worlds;
    };
    using EdgeKey = std::array<uint32_t, 4>;
    void Rebuild(size_t index);
    void CollectWallEdges(const Slot& s, const std::vector<size_t>& starts,
                          std::vector<EdgeKey>& edges) const;
    void AppendOpenWalls(const Mesh& mesh, uint32_t base, const std::vector<EdgeKey>& edges,
                         const Vec3* eye);

    std::vector<Batch> batches_;
    std::vector<Slot> slots_;  // parallel to batches_
    std::vector<GpuVertex> scratchV_;
    std::vector<uint32_t> scratchI_;
    int rebuilds_ = 0;
    size_t lastBatch_ = 0;
};

}  // namespace engine::gl
