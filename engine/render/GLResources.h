#pragma once
// GPU-side copies of meshes and textures for the GLES 3 backend. Everything here needs the
// backend's context to be current; entries whose Mesh or Texture has gone are released by
// Sweep. Internal to the backend.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/GL.h"
#include "engine/render/Render.h"

namespace engine::gl {

// The one vertex layout of every 3D draw: 36 bytes.
struct GpuVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// Appends the mesh's vertices to `out`, transformed by `model` when it is given (normals by
// its inverse transpose). Missing normals face the viewer, missing colours are white.
void AppendVertices(const Mesh& mesh, const Mat4* model, std::vector<GpuVertex>& out);
// Appends the triangles offset by `base`; false (and nothing appended) when an index is out
// of range.
bool AppendIndices(const Mesh& mesh, uint32_t base, std::vector<uint32_t>& out);
// The winding shared by nearly all triangles of the mesh relative to its normals (see
// GpuBuffer::winding); 0 without normals or when the triangles disagree.
int WindingOf(const Mesh& mesh);
// The centre and radius of a sphere around every vertex (the box's centre, the farthest
// vertex's distance).
void BoundsOf(const Mesh& mesh, Vec3& center, float& radius);

// A vertex array with its vertex and index buffers.
class GpuBuffer {
  public:
    GpuBuffer() = default;
    ~GpuBuffer();
    GpuBuffer(const GpuBuffer&) = delete;
    GpuBuffer& operator=(const GpuBuffer&) = delete;
    GpuBuffer(GpuBuffer&& o) noexcept;
    GpuBuffer& operator=(GpuBuffer&& o) noexcept;

    void Upload(const std::vector<GpuVertex>& vertices, const std::vector<uint32_t>& indices,
                bool dynamic);
    void Bind() const { glBindVertexArray(vao_); }
    int indexCount() const { return indexCount_; }
    // How the triangles wind around their normals: +1 counter-clockwise (right-handed),
    // −1 clockwise, 0 mixed or unknown (never culled).
    int winding = 0;
    // A sphere around every vertex, in the mesh's own units (for frustum culling).
    Vec3 center;
    float radius = 0;
    int vertexCount = 0;
    // Some vertex is not white: the draw needs the program that reads vertex colours.
    bool colored() const { return colored_; }
    void Release();

  private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    int indexCount_ = 0;
    bool colored_ = true;
};

// Meshes by Mesh::id(), re-uploaded when Mesh::version() changes.
class MeshCache {
  public:
    // nullptr for a mesh with no triangles or with bad indices.
    const GpuBuffer* Get(const MeshPtr& mesh);
    void Sweep();
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        unsigned version = 0;
        bool valid = false;
        GpuBuffer buffer;
    };
    std::unordered_map<unsigned long, Entry> entries_;
    std::vector<GpuVertex> scratchV_;
    std::vector<uint32_t> scratchI_;
};

// The next level of a mipmap chain: half the size in each direction (at least 1), each texel
// the rounded mean of the 2 x 2 texels under it. An odd last row or column has no partner
// and is dropped, as GL's level sizes round down.
std::vector<uint8_t> HalveRGBA(const std::vector<uint8_t>& rgba, int width, int height);

// Textures by Texture::id(): mipmapped when asked, repeat or clamp as the texture says.
// The mipmap levels are built here rather than by glGenerateMipmap: that renders into the
// texture, and a software driver then holds every later frame that samples it until all
// drawing so far is rasterised.
class TextureCache {
  public:
    TextureCache() = default;
    ~TextureCache() { Clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The white texture for a null or empty texture.
    GLuint Get(const TexturePtr& texture);
    GLuint white();
    void Sweep();
    void Clear();
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        GLuint name = 0;
    };
    GLuint Upload(const Texture& t);
    // Keyed by Texture::id(); ids are never reused, so an expired entry is simply stale.
    std::unordered_map<unsigned long, Entry> entries_;
    GLuint white_ = 0;
};

}  // namespace engine::gl
