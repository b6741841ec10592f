/*
 * Turns engine meshes and textures into GL objects and keeps them for as long as their owners
 * live. Mesh data is flattened into one interleaved vertex array plus 32-bit indices, which a
 * GpuBuffer sends to GL together with winding and bounds worked out on the CPU. The two caches
 * look objects up by id and hold only weak references, so a Sweep frees what belongs to meshes and
 * textures that have died. Uploading, sweeping, clearing and destroying a filled buffer call GL
 * and need the context current.
 */
#include "engine/render/GLResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

uint8_t ToByte(float v) {
    // Adding 0.5 makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
    // 255.5, cut to 255. Clamping first keeps the result within a byte.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Inverse transpose of the upper 3x3, applied to a normal and renormalised.
Vec3 TransformNormal(const Mat4& inverse, Vec3 n) {
    // The swapped indices do the transposing: each result component reads a column of the inverse.
    // With x scaled by 2, a normal along (1, 1, 0) becomes (0.5, 1, 0) before renormalising, which
    // keeps it perpendicular to the stretched surface.
    const Vec3 r{inverse.at(0, 0) * n.x + inverse.at(1, 0) * n.y + inverse.at(2, 0) * n.z,
                 inverse.at(0, 1) * n.x + inverse.at(1, 1) * n.y + inverse.at(2, 1) * n.z,
                 inverse.at(0, 2) * n.x + inverse.at(1, 2) * n.y + inverse.at(2, 2) * n.z};
    return r.Normalized();
}

}  // namespace

// Appends to out, so several meshes can share one array. With a null model the vertices stay in
// the mesh's own space; otherwise positions and normals are transformed here.
void AppendVertices(const Mesh& mesh, const Mat4* model, std::vector<GpuVertex>& out) {
    const size_t n = mesh.vertices.size();
    // An optional attribute counts only when it has one value per vertex. A shorter or longer
    // array is ignored as a whole and the defaults below are used, so indexing by i stays in
    // range.
    const bool hasNormals = mesh.normals.size() == n;
    const bool hasUV = mesh.uv.size() == n;
    const bool hasColors = mesh.colors.size() == n;
    const Mat4 inverse = model ? model->Inverse() : Mat4{};
    const size_t start = out.size();
    out.resize(start + n);
    for (size_t i = 0; i < n; ++i) {
        GpuVertex& v = out[start + i];
        Vec3 p = mesh.vertices[i];
        Vec3 nrm = hasNormals ? mesh.normals[i] : Vec3{0, 0, -1};
        if (model) {
            p = model->TransformPoint(p);
            nrm = TransformNormal(inverse, nrm);
        }
        v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
        v.normal[0] = nrm.x, v.normal[1] = nrm.y, v.normal[2] = nrm.z;
        v.uv[0] = hasUV ? mesh.uv[i].x : 0.0f;
        v.uv[1] = hasUV ? mesh.uv[i].y : 0.0f;
        if (hasColors) {
            const Vec4& c = mesh.colors[i];
            v.color[0] = ToByte(c.x), v.color[1] = ToByte(c.y), v.color[2] = ToByte(c.z);
            v.color[3] = ToByte(c.w);
        } else {
            // Opaque white, which GpuBuffer::Upload counts as not coloured.
            std::memset(v.color, 255, 4);
        }
    }
}

// base is the position in the shared vertex array of this mesh's first vertex: with base 100,
// index 2 is written as 102.
bool AppendIndices(const Mesh& mesh, uint32_t base, std::vector<uint32_t>& out) {
    const size_t n = mesh.vertices.size();
    // Whole triangles only: 7 indices give 6, and the leftover is dropped.
    const size_t usable = mesh.triangles.size() / 3 * 3;
    // All indices are checked before out is touched, so a false return leaves it unchanged and a
    // merged buffer keeps what was already in it.
    for (size_t i = 0; i < usable; ++i) {
        const int t = mesh.triangles[i];
        if (t < 0 || static_cast<size_t>(t) >= n) return false;
    }
    const size_t start = out.size();
    out.resize(start + usable);
    for (size_t i = 0; i < usable; ++i)
        out[start + i] = base + static_cast<uint32_t>(mesh.triangles[i]);
    return true;
}

// Returns 1 when nearly all triangles' cross products point the same way as their vertex normals,
// -1 when nearly all point the opposite way, and 0 when the mesh is mixed or can't be judged.
// Missing normals or a bad index also give 0.
int WindingOf(const Mesh& mesh) {
    const size_t n = mesh.vertices.size();
    if (mesh.normals.size() != n) return 0;
    int ccw = 0, cw = 0;
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(std::max({a, b, c})) >= n) return 0;
        const Vec3& pa = mesh.vertices[a];
        const Vec3 ab = mesh.vertices[b] - pa, ac = mesh.vertices[c] - pa;
        const Vec3 cross = Cross(ab, ac);
        // Collapsed triangles (a sphere's poles) have no winding, only rounding noise.
        if (cross.LengthSquared() <= 1e-10f * ab.LengthSquared() * ac.LengthSquared()) continue;
        // The sum of the three corner normals stands for the face's intended direction; only the
        // sign matters, so it needs no normalising. An exact zero counts for neither side.
        const float d = Dot(cross, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]);
        if (d > 0) ++ccw;
        if (d < 0) ++cw;
    }
    const int total = ccw + cw;
    // Integer form of a 98% test: of 1000 counted triangles, 980 agreeing give 98000 >= 98000 and
    // pass, while 979 do not.
    if (total == 0) return 0;
    // A few slivers may disagree with smoothed normals; beyond that the mesh is double-sided.
    if (ccw * 100 >= total * 98) return 1;
    if (cw * 100 >= total * 98) return -1;
    return 0;
}

// Centres the sphere on the bounding box, then takes the distance to the farthest vertex. That can
// be tighter than the box's half diagonal: the six points one unit along each axis give radius 1,
// not 1.73. An empty mesh gets a zero sphere at the origin.
void BoundsOf(const Mesh& mesh, Vec3& center, float& radius) {
    center = Vec3{};
    radius = 0;
    if (mesh.vertices.empty()) return;
    Vec3 lo = mesh.vertices[0], hi = lo;
    for (const Vec3& v : mesh.vertices) {
        lo = Vec3{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = Vec3{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    center = (lo + hi) * 0.5f;
    float r2 = 0;
    for (const Vec3& v : mesh.vertices) r2 = std::max(r2, (v - center).LengthSquared());
    radius = std::sqrt(r2);
}

// ---- GpuBuffer ----

GpuBuffer::~GpuBuffer() {
    Release();
}

// Assignment releases the target's old handles first, so the members must already hold their zero
// initial values here.
GpuBuffer::GpuBuffer(GpuBuffer&& o) noexcept {
    *this = std::move(o);
}

GpuBuffer& GpuBuffer::operator=(GpuBuffer&& o) noexcept {
    if (this == &o) return *this;
    Release();
    vao_ = o.vao_, vbo_ = o.vbo_, ibo_ = o.ibo_, indexCount_ = o.indexCount_;
    winding = o.winding;
    center = o.center;
    radius = o.radius;
    vertexCount = o.vertexCount;
    colored_ = o.colored_;
    // The source gives up its names, so its destructor deletes nothing and each GL object keeps a
    // single owner.
    o.vao_ = o.vbo_ = o.ibo_ = 0;
    o.indexCount_ = 0;
    return *this;
}

void GpuBuffer::Release() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
    indexCount_ = 0;
}

void GpuBuffer::Upload(const std::vector<GpuVertex>& vertices, const std::vector<uint32_t>& indices,
                       bool dynamic) {
    // The vertex array object records the attribute layout and the index buffer binding, so this
    // setup runs once. Later uploads only bind it again, which also brings back ibo_; the
    // GL_ARRAY_BUFFER binding is not part of it and must be set by hand.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    } else {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    // Fresh storage every time: overwriting a buffer that a frame still being drawn reads
    // would make the driver wait for that frame.
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(GpuVertex), vertices.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), usage);
    indexCount_ = static_cast<int>(indices.size());
    // The AND of the four bytes is 255 only if each one is 255, so a single vertex that isn't
    // opaque white marks the buffer as coloured.
    colored_ = std::any_of(vertices.begin(), vertices.end(), [](const GpuVertex& v) {
        return (v.color[0] & v.color[1] & v.color[2] & v.color[3]) != 255;
    });
    // Unbinding keeps a later index buffer bind elsewhere from changing this vertex array.
    glBindVertexArray(0);
}

// ---- MeshCache ----

const GpuBuffer* MeshCache::Get(const MeshPtr& mesh) {
    // Returns null for a null mesh, bad indices or no whole triangle. The pointer refers into the
    // cache entry, so it dangles once Sweep erases that entry.
    if (!mesh) return nullptr;
    Entry& e = entries_[mesh->id()];
    // A new entry has an empty weak pointer, which counts as expired, so it is built even if the
    // version numbers happen to match. A failed mesh also stores its version, so the error is
    // logged once per version and not on every call.
    if (e.version != mesh->version() || e.mesh.expired()) {
        e.mesh = mesh;
        e.version = mesh->version();
        scratchV_.clear();
        scratchI_.clear();
        AppendVertices(*mesh, nullptr, scratchV_);
        e.valid = AppendIndices(*mesh, 0, scratchI_);
        if (!e.valid) Log::ErrorParts("mesh has triangle indices out of range: ", mesh->name());
        if (e.valid && !scratchI_.empty()) {
            e.buffer.Upload(scratchV_, scratchI_, false);
            e.buffer.winding = WindingOf(*mesh);
            BoundsOf(*mesh, e.buffer.center, e.buffer.radius);
            e.buffer.vertexCount = static_cast<int>(mesh->vertices.size());
        }
        e.valid = e.valid && !scratchI_.empty();
    }
    return e.valid ? &e.buffer : nullptr;
}

void MeshCache::Sweep() {
    // Erasing an entry destroys its GpuBuffer, which deletes the GL objects.
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.mesh.expired() ? entries_.erase(it) : std::next(it);
}

// ---- TextureCache ----

GLuint TextureCache::white() {
    if (!white_) {
        const uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // GL's default minifying filter expects mipmaps; without this the one-level texture would
        // be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

GLuint TextureCache::Get(const TexturePtr& texture) {
    if (!texture) return white();
    auto it = entries_.find(texture->id());
    if (it != entries_.end()) return it->second.name;
    const GLuint name = Upload(*texture);
    // A failed Upload is cached too, with the shared white name, so the error is logged once and
    // several entries may hold that same name.
    entries_[texture->id()] = Entry{texture, name};
    return name;
}

// Averages each 2x2 block into one texel, reading width * height * 4 bytes. With an odd side the
// last column or row is left out: width 5 gives 2, from columns 0 to 3. The + 2 rounds to nearest,
// so 10, 10, 11, 11 give 44 / 4 = 11.
std::vector<uint8_t> HalveRGBA(const std::vector<uint8_t>& rgba, int width, int height) {
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(rgba[(static_cast<size_t>(y) * width + x) * 4 + c]);
    };
    for (int y = 0; y < h; ++y) {
        // A side of 1 has nothing to pair with: the same texel twice.
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            for (int c = 0; c < 4; ++c)
                out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(
                    (at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
        }
    }
    return out;
}

GLuint TextureCache::Upload(const Texture& t) {
    const size_t rowBytes = static_cast<size_t>(t.width()) * 4;
    if (t.width() <= 0 || t.height() <= 0 || t.pixels().size() < rowBytes * t.height()) {
        Log::ErrorParts("texture has no usable pixels: ", t.name());
        return white();
    }
    // GL's first row is the bottom one, which makes (0, 0) the image's bottom-left.
    std::vector<uint8_t> flipped(rowBytes * t.height());
    for (int y = 0; y < t.height(); ++y)
        std::memcpy(&flipped[rowBytes * y], &t.pixels()[rowBytes * (t.height() - 1 - y)], rowBytes);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (t.mipmaps) {
        std::vector<uint8_t> level = std::move(flipped);
        int w = t.width(), h = t.height();
        // Trilinear filtering needs every level down to 1x1: 8x2 is followed by 4x1, 2x1 and 1x1.
        // HalveRGBA takes the size of the level it reads, so w and h change only after the call.
        for (int n = 1; w > 1 || h > 1; ++n) {
            level = HalveRGBA(level, w, h);
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return name;
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            // The white texture is shared with other entries and with null textures, so only the
            // entry goes.
            if (it->second.name != white_) glDeleteTextures(1, &it->second.name);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Clear() {
    for (auto& [id, e] : entries_)
        if (e.name != white_) glDeleteTextures(1, &e.name);
    entries_.clear();
    // Deleted once, after the entries that may share it; zeroing the name lets white() make a new
    // one if it is asked again.
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

}  // namespace engine::gl
