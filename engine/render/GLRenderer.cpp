// The GLES 3 backend. Index:
//   collection   Render → Collect → Visit: walks the scene once, sorting renderers into the
//                static batches, opaque and transparent draw items and line ribbons
//   3D passes    DrawBackground, DrawBatches, DrawItems (instanced runs), DrawLines
//   interface    DrawUIList (also draws the background gradient)
#include "engine/render/GLRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/GL.h"
#include "engine/render/GLResources.h"
#include "engine/render/GLShaders.h"
#include "engine/render/StaticBatcher.h"
#include "engine/render/UIDrawList.h"

namespace engine {
namespace {

using gl::Program;
using gl::Uniform;

const std::string kTopColor = "_TopColor";
const std::string kBottomColor = "_BottomColor";
// z of the far edge of the sand's side wall, where it is darkest.
constexpr float kWallDepth = 7.0f;
// Frames between sweeps of GPU copies whose meshes and textures are gone.
constexpr unsigned kSweepInterval = 120;

// Meshes up to this many vertices that look alike are merged into one draw per frame
// (dots, shines, markers, the wooden and stone parts of obstacles).
constexpr int kMergeVertices = 400;

// One mesh to draw this frame. The pointers are borrowed from the scene and the mesh cache, so an
// item is good for the Render call that made it and no longer; Collect empties the lists at the
// start of the next.
struct DrawItem {
    const Material* material;
    const gl::GpuBuffer* buffer;
    const Mesh* mesh;
    gl::BatchKey key;
    Program program;
    Mat4 model;
    float depth;   // view-space z of the object's origin
    GLenum front;  // the front face when back faces are culled, 0 when nothing is culled
};

// Items that one draw call can take together: same program, same culling, looks that differ in
// their colour's red, green and blue and their texture's tiling at most, which a merged draw
// then carries in its vertices. The alpha stays the material's (the sphere shader takes it
// from there).
bool SameLookButTint(const DrawItem& a, const DrawItem& b) {
    if (a.program != b.program || a.front != b.front || a.key.color.a != b.key.color.a)
        return false;
    gl::BatchKey x = a.key;
    x.color = b.key.color;
    x.tiling = b.key.tiling;
    x.offset = b.key.offset;
    x.emission.a = b.key.emission.a;  // the shaders add the emission's colour alone
    return x == b.key;
}

bool SameTint(const gl::BatchKey& a, const gl::BatchKey& b) {
    return a.color == b.color && a.tiling == b.tiling && a.offset == b.offset;
}

// DrawMerged draws the meshes that pass this test and DrawInstanced skips them, so both have to
// ask the same question or a mesh would be drawn twice or not at all.
bool Small(const DrawItem& d) {
    return d.buffer->vertexCount <= kMergeVertices;
}

// A strict order on looks, so that equal ones end up next to each other, and looks that
// differ in their tint alone next to each other too.
bool LookBefore(const DrawItem& a, const DrawItem& b) {
    if (a.program != b.program) return a.program < b.program;
    const gl::BatchKey &x = a.key, &y = b.key;
    if (x.texture != y.texture) return x.texture < y.texture;
    if (a.front != b.front) return a.front < b.front;
    if (x.shader != y.shader) return x.shader < y.shader;
    const float fx[] = {x.emission.r, x.emission.g, x.emission.b, x.color.a, x.tiling.x, x.tiling.y,
                        x.offset.x,   x.offset.y,   x.color.r,    x.color.g, x.color.b};
    const float fy[] = {y.emission.r, y.emission.g, y.emission.b, y.color.a, y.tiling.x, y.tiling.y,
                        y.offset.x,   y.offset.y,   y.color.r,    y.color.g, y.color.b};
    for (size_t i = 0; i < std::size(fx); ++i)
        if (fx[i] != fy[i]) return fx[i] < fy[i];
    return a.buffer < b.buffer;
}

// The determinant of the upper left 3 x 3 part. Its sign tells whether the matrix mirrors: a scale
// of (-1, 1, 1) gives -1, and two mirrored axes cancel out to a positive value.
float Det3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Translation * rotation * scale of a transform; without a turn (most objects) no sines.
Mat4 LocalMatrix(const Transform& t) {
    const Vec3 e = t.localEulerAngles();
    if (e.x != 0 || e.y != 0 || e.z != 0) return Mat4::TRS(t.localPosition(), e, t.localScale());
    const Vec3 p = t.localPosition(), s = t.localScale();
    // A default Mat4 is the identity, so the elements not written here are already right.
    Mat4 m;
    m.at(0, 0) = s.x;
    m.at(1, 1) = s.y;
    m.at(2, 2) = s.z;
    m.at(0, 3) = p.x;
    m.at(1, 3) = p.y;
    m.at(2, 3) = p.z;
    return m;
}

// a * b for transforms whose bottom rows are (0, 0, 0, 1), as every object's is.
Mat4 AffineProduct(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 4; ++c)
            r.at(row, c) =
                a.at(row, 0) * b.at(0, c) + a.at(row, 1) * b.at(1, c) + a.at(row, 2) * b.at(2, c);
        // The fourth column of b ends in 1, so a's own translation is added exactly once; for the
        // other three columns that element is 0 and the term is left out. The bottom row stays as
        // the default matrix has it.
        r.at(row, 3) += a.at(row, 3);
    }
    return r;
}

// Back faces are culled for single-sided meshes whose triangles all wind one way around their
// normals. The view is left-handed (x right, y up, looking along +z), so a mesh wound
// counter-clockwise in the right-handed sense shows its front faces clockwise on screen; a
// mirroring model flips that again.
GLenum FrontFace(const Material& m, const gl::GpuBuffer& b, const Mat4& model) {
    // Winding 0 marks a mesh without one common direction, which cannot be culled. Otherwise a
    // positive winding gives GL_CW, a positive one under a mirroring model GL_CCW, and a negative
    // one under a mirroring model GL_CW again.
    if (m.doubleSided || b.winding == 0) return 0;
    return (b.winding > 0) != (Det3(model) < 0) ? GL_CW : GL_CCW;
}

// The six planes of the view volume, from a projection * view matrix.
struct Frustum {
    // Two planes per axis, the lower side first. Their normals point into the volume and are not
    // of unit length.
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                // A point is in view when -w <= x <= w in clip space, and likewise for y and z.
                // Written as w + x >= 0 and w - x >= 0, each half is a plane made of the matrix's
                // last row plus or minus row i.
                const float k = s == 0 ? 1.0f : -1.0f;
                planes[2 * i + s] = Vec4{m.at(3, 0) + k * m.at(i, 0), m.at(3, 1) + k * m.at(i, 1),
                                         m.at(3, 2) + k * m.at(i, 2), m.at(3, 3) + k * m.at(i, 3)};
            }
    }
    Frustum() = default;
    bool SphereOutside(Vec3 c, float r) const {
        for (const Vec4& p : planes) {
            // The radius is scaled by the normal's length instead of normalizing the plane: with
            // length 2 and radius 3 the sphere is outside below -6. A sphere just off a corner can
            // pass all six tests, which costs a draw but never loses a visible mesh.
            const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r * len) return true;
        }
        return false;
    }
};

// An additive material counts as transparent even without the flag, since it has to be blended
// over what is behind it and must not write depth.
bool IsTransparent(const Material& m) {
    return m.transparent || m.shader() == ShaderKind::Additive;
}

// A flat strip through the points, turned to face the camera, with mitred joints.
void AppendRibbon(const LineRenderer& line, Vec3 camPos, std::vector<gl::GpuVertex>& verts,
                  std::vector<uint32_t>& indices) {
    // Points within 0.0001 of the last kept one are dropped, because a segment without length has
    // no direction to build a side from. With fewer than two left nothing is appended, and
    // DrawLines sees an empty range.
    std::vector<Vec3> pts;
    pts.reserve(line.points.size());
    for (const Vec3& p : line.points)
        if (pts.empty() || (p - pts.back()).LengthSquared() > 1e-8f) pts.push_back(p);
    if (pts.size() < 2) return;
    const float half = line.width * 0.5f;
    // Perpendicular both to the line and to the view ray at that point, so the strip shows its
    // full width to the camera.
    auto sideOf = [&](Vec3 dir, Vec3 at) { return Cross(dir, at - camPos).Normalized(); };
    // The vertex list is shared by all lines of the frame, so this ribbon's indices start after
    // the earlier ones.
    const uint32_t base = static_cast<uint32_t>(verts.size());
    const uint8_t rgba[4] = {
        static_cast<uint8_t>(std::clamp(line.color.r, 0.0f, 1.0f) * 255.0f + 0.5f),
        static_cast<uint8_t>(std::clamp(line.color.g, 0.0f, 1.0f) * 255.0f + 0.5f),
        static_cast<uint8_t>(std::clamp(line.color.b, 0.0f, 1.0f) * 255.0f + 0.5f),
        static_cast<uint8_t>(std::clamp(line.color.a, 0.0f, 1.0f) * 255.0f + 0.5f)};
    float along = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec3 prev = i > 0 ? (pts[i] - pts[i - 1]).Normalized() : Vec3{};
        const Vec3 next = i + 1 < pts.size() ? (pts[i + 1] - pts[i]).Normalized() : Vec3{};
        // At an inner point the two directions add up to the bisector of the corner. At an end one
        // of them is zero and the single segment decides.
        Vec3 side = sideOf((prev + next).Normalized(), pts[i]);
        float scale = 1.0f;
        // A joint has to be wider than the line for the strip to keep its width through the
        // corner: at a right-angle turn the dot product is about 0.707 and the factor 1.41. The
        // floor of 0.5 limits the factor to 2, so a sharp turn does not grow a long spike.
        if (i > 0 && i + 1 < pts.size())
            scale = 1.0f / std::max(Dot(side, sideOf(prev, pts[i])), 0.5f);
        if (i > 0) along += (pts[i] - pts[i - 1]).Length();
        for (int s = 0; s < 2; ++s) {
            const Vec3 p = pts[i] + side * (s == 0 ? -half * scale : half * scale);
            gl::GpuVertex v{};
            v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
            v.normal[2] = -1.0f;
            v.uv[0] = line.width > 0 ? along / line.width : 0.0f;
            v.uv[1] = static_cast<float>(s);
            std::memcpy(v.color, rgba, 4);
            verts.push_back(v);
        }
        if (i > 0) {
            // The point before this one left vertices a and a + 1, this one a + 2 and a + 3. The
            // two triangles between the pairs share the diagonal from a to a + 3.
            const uint32_t a = base + static_cast<uint32_t>(2 * (i - 1));
            indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
}

// The colour format of a frame that resolves into the window or out of it: a resolving blit
// needs the same format on both sides. Leaves the window's framebuffer bound.
GLenum WindowColorFormat() {
    GLint alphaBits = 8;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    return alphaBits > 0 ? GL_RGBA8 : GL_RGB8;
}

class GLRenderer final : public Renderer {
  public:
    explicit GLRenderer(int samples) : wantedSamples_(samples) {}
    ~GLRenderer() override;
    bool Init(int width, int height) override;
    // Just notes the size, so it needs no GL context. EnsureTarget rebuilds the multisampled
    // target when the next frame is drawn.
    void Resize(int width, int height) override {
        width_ = std::max(width, 1);
        height_ = std::max(height, 1);
    }
    void Render(Scene& scene) override;
    bool ReadPixels(std::vector<unsigned char>& rgba, int& w, int& h) override;
    int drawCallsLastFrame() const override { return drawCalls_; }

  private:
    void EnsureTarget();
    void ReleaseTarget();
    void Resolve();
    Camera* FindCamera(Scene& scene) const;
    void Collect(Scene& scene);
    enum class ComponentKind { Mesh, Line, Light, Other };
    // What a component is to the renderer, looked up by its dynamic type.
    ComponentKind KindOf(const Component& c);
    void Visit(GameObject* obj, const Mat4& parent, bool parentIsIdentity);
    void AddMesh(const MeshRenderer& r, const Mat4& world, const Transform& t);
    void SetupFrame();
    void DrawBackground();
    void DrawBatches();
    void DrawItems(std::vector<DrawItem>& items, bool transparent);
    void DrawLines();
    void DrawUIList(const UIDrawList& list);
    // `white`: the variant for vertices that are all white (no vertex colours read).
    gl::ShaderProgram& UseProgram(Program p, bool white = false);
    void ApplyMaterial(gl::ShaderProgram& p, const Material& m);
    void BindTexture(GLuint name);
    void SetBlend(bool on, bool additive);
    void SetCulling(GLenum front);
    void DrawMerged(const std::vector<DrawItem>& items, size_t begin, size_t end);
    void DrawInstanced(const std::vector<DrawItem>& items, size_t begin, size_t end);
    // Gives the merged vertices from `first` on the colour (but its alpha) and the tiling of
    // `look`, as its material's uniforms would.
    void TintVertices(size_t first, const gl::BatchKey& look);

    std::array<gl::ShaderProgram, static_cast<int>(Program::Count)> programs_, whitePrograms_;
    gl::MeshCache meshes_;
    gl::TextureCache textures_;
    gl::StaticBatcher batcher_;
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<const LineRenderer*> lines_;
    std::vector<std::pair<const std::type_info*, ComponentKind>> kinds_;
    MaterialPtr gradient_;
    MaterialPtr defaultMaterial_;
    Camera* camera_ = nullptr;
    Light* light_ = nullptr;
    int hiddenLayer_ = -1;
    uint32_t drawMask_ = 0xffffffffu;
    Mat4 viewProj_;
    Vec3 camPos_;
    Vec3 toLight_{0, 0, -1};
    Vec3 lightColor_{1, 1, 1};
    unsigned frame_ = 0;
    int drawCalls_ = 0;
    int width_ = 1, height_ = 1;
    bool ready_ = false;
    bool warnedNoCamera_ = false;
    int currentProgram_ = -1;
    GLuint boundTexture_ = 0;
    GLenum cullFront_ = 0;  // the front face while culling is on; 0 when off

    gl::GpuBuffer lineBuffer_;
    std::vector<gl::GpuVertex> lineVerts_;
    std::vector<uint32_t> lineIndices_;
    std::vector<float> instanceMatrices_;
    // What one merged draw was built from: when the same members come again, unmoved and
    // unchanged, its buffer is drawn again as it is.
    struct MergedMember {
        unsigned long mesh;
        unsigned version;
        std::array<float, 16> model;
        Color color;
        Vec2 tiling, offset;
        bool operator==(const MergedMember&) const = default;
    };
    struct MergeSlot {
        gl::GpuBuffer buffer;
        std::vector<MergedMember> members;
        bool tinted = false;
    };
    std::vector<MergeSlot> mergeSlots_;  // one per merged draw of a frame, reused
    std::vector<MergedMember> mergeMembers_;
    // Restarts at 0 every frame, so the pool above grows to the largest number of merged draws a
    // frame has had.
    size_t mergeUsed_ = 0;
    std::vector<gl::GpuVertex> mergeVerts_;
    std::vector<uint32_t> mergeIndices_;
    Frustum frustum_;

    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;

    // The multisampled frame the passes draw into, resolved into the window's framebuffer.
    int wantedSamples_ = 0;
    // Samples really in use. At 0 or 1 the passes draw straight into the window; a failed target
    // or resolve sets 0, and it is not tried again.
    int samples_ = 0;
    // An fbo_ of 0 is also GL's name for the window's framebuffer, so Render can bind it without
    // asking which case applies.
    GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    int targetW_ = 0, targetH_ = 0;
    UIDrawList ui_, background_;
};

GLRenderer::~GLRenderer() {
    // Init can fail only before it makes its buffers, so without ready_ there is nothing here to
    // delete. The deletions need the context to be current still.
    if (!ready_) return;
    ReleaseTarget();
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (uiIbo_) glDeleteBuffers(1, &uiIbo_);
}

bool GLRenderer::Init(int width, int height) {
    Resize(width, height);
    if (!SDL_GL_GetCurrentContext()) {
        Log::Error("GL renderer: no current GL context");
        return false;
    }
    if (!ContextIsGLES3()) {
        Log::ErrorParts("GL renderer: OpenGL ES 3.0 needed, got ",
                        reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return false;
    }
    if (!gl::BuildPrograms(programs_, whitePrograms_)) return false;
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    const GLsizei stride = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, pos)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, rgba)));
    glBindVertexArray(0);
    defaultMaterial_ = std::make_shared<Material>("Default", ShaderKind::Lit);
    // A window that is multisampled itself is drawn into directly and resolved by the driver
    // when shown; otherwise the passes draw into a multisampled target of ours, resolved into
    // the window at the end of each frame.
    GLint windowSamples = 0, maxSamples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &windowSamples);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = windowSamples > 0 ? 0 : std::min(wantedSamples_, static_cast<int>(maxSamples));
    ready_ = true;
    return true;
}

void GLRenderer::EnsureTarget() {
    if (samples_ <= 1 || (fbo_ && targetW_ == width_ && targetH_ == height_)) return;
    ReleaseTarget();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colorRb_);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, WindowColorFormat(), width_,
                                     height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width_,
                                     height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL renderer: no multisampled target; drawing without antialiasing");
        ReleaseTarget();
        samples_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW_ = width_;
    targetH_ = height_;
}

void GLRenderer::ReleaseTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    // Zeroed names make a second release harmless and turn fbo_ back into the window's
    // framebuffer.
    fbo_ = colorRb_ = depthRb_ = 0;
}

void GLRenderer::Resolve() {
    if (!fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Errors left by earlier calls are emptied out first, so the check after the blit speaks for
    // the blit alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A multisampled source may not be scaled or shifted in a blit, so both rectangles are the
    // same.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // Binds the window for reading as well, so that ReadPixels gets the resolved frame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("GL renderer: the window cannot take a multisampled frame; antialiasing off");
        ReleaseTarget();
        samples_ = 0;
    }
}

// Prefers the main camera, provided it is live and belongs to this scene. Otherwise it searches
// the active objects, skipping everything below an inactive one; nullptr when there is no enabled
// camera.
Camera* GLRenderer::FindCamera(Scene& scene) const {
    auto usable = [&](Camera* c) {
        return c && c->enabled() && c->gameObject()->scene() == &scene &&
               c->gameObject()->activeInHierarchy() && !c->gameObject()->destroyed();
    };
    if (usable(Camera::main())) return Camera::main();
    // The stack hands out the last root and the last child first, so with several cameras the
    // winner is not the first in scene order.
    std::vector<GameObject*> stack = scene.Roots();
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf()) continue;
        if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
        for (Transform* ch : o->transform()->children()) stack.push_back(ch->gameObject());
    }
    return nullptr;
}

void GLRenderer::Collect(Scene& scene) {
    opaque_.clear();
    transparent_.clear();
    lines_.clear();
    gradient_.reset();
    light_ = nullptr;
    hiddenLayer_ = scene.physics().NameToLayer("hidden");
    drawMask_ = camera_ ? camera_->cullingMask : 0xffffffffu;
    batcher_.BeginFrame();
    for (GameObject* root : scene.Roots()) Visit(root, Mat4{}, true);
    batcher_.EndFrame(camPos_);
}

GLRenderer::ComponentKind GLRenderer::KindOf(const Component& c) {
    // By the type's address, not type_info's equality: that compares the names' text, and
    // every component of every object is looked up every frame. A type that shows up under a
    // second address only gets a second entry.
    const std::type_info& type = typeid(c);
    for (const auto& [known, kind] : kinds_)
        if (known == &type) return kind;
    // The casts run once per type. Subclasses count as the class they derive from, which is what
    // makes the static casts in Visit valid.
    const ComponentKind kind = dynamic_cast<const MeshRenderer*>(&c)   ? ComponentKind::Mesh
                               : dynamic_cast<const LineRenderer*>(&c) ? ComponentKind::Line
                               : dynamic_cast<const Light*>(&c)        ? ComponentKind::Light
                                                                       : ComponentKind::Other;
    kinds_.emplace_back(&type, kind);
    return kind;
}

// Works out the world matrix on the way down, so each object costs one product. An inactive or
// destroyed object takes its whole subtree with it.
void GLRenderer::Visit(GameObject* obj, const Mat4& parent, bool parentIsIdentity) {
    if (!obj->activeSelf() || obj->destroyed()) return;
    const Transform& t = *obj->transform();
    const Mat4 local = LocalMatrix(t);
    const Mat4 world = parentIsIdentity ? local : AffineProduct(parent, local);
    const int layer = obj->layer();
    // The range test has to come before the shift, since shifting by 32 or more or by a negative
    // count is undefined. For layer 5 the mask needs bit 5, value 32.
    const bool drawn =
        layer != hiddenLayer_ && layer >= 0 && layer < 32 && (drawMask_ >> layer & 1u) != 0;
    for (const auto& c : obj->components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        switch (KindOf(*comp)) {
            case ComponentKind::Mesh:
                if (drawn) AddMesh(*static_cast<MeshRenderer*>(comp), world, t);
                break;
            case ComponentKind::Line:
                if (auto* l = static_cast<LineRenderer*>(comp); drawn && l->visible)
                    lines_.push_back(l);
                break;
            case ComponentKind::Light:
                // The first enabled light in walk order wins. It counts even on a layer that is
                // not drawn.
                if (!light_) light_ = static_cast<Light*>(comp);
                break;
            case ComponentKind::Other:
                break;
        }
    }
    // Children are visited although this object may be on an undrawn layer: the layer belongs to
    // one object, not to its subtree.
    for (Transform* ch : t.children()) Visit(ch->gameObject(), world, false);
}

void GLRenderer::AddMesh(const MeshRenderer& r, const Mat4& world, const Transform& t) {
    if (!r.mesh) return;
    // A mesh is drawn with its first material alone; a missing or null one is replaced by the
    // default.
    const MaterialPtr& m =
        !r.materials.empty() && r.materials[0] ? r.materials[0] : defaultMaterial_;
    // A gradient mesh is never drawn as geometry. Its material supplies the colours for
    // DrawBackground, and later gradients are ignored.
    if (m->shader() == ShaderKind::Gradient) {
        if (!gradient_) gradient_ = m;
        return;
    }
    // Static meshes go to the batcher before the culling below, so being out of view does not take
    // them out of a batch.
    if (r.batchStatic) {
        if (!r.mesh->triangles.empty()) batcher_.Add(r, m, world, t.version());
        return;
    }
    const gl::GpuBuffer* buffer = meshes_.Get(r.mesh);
    if (!buffer) return;
    // The columns' lengths are the scales along the three axes. The sphere has to grow with the
    // largest: radius 2 under scale (1, 3, 2) becomes 6.
    const float scale = std::max({Vec3{world.at(0, 0), world.at(1, 0), world.at(2, 0)}.Length(),
                                  Vec3{world.at(0, 1), world.at(1, 1), world.at(2, 1)}.Length(),
                                  Vec3{world.at(0, 2), world.at(1, 2), world.at(2, 2)}.Length()});
    if (frustum_.SphereOutside(world.TransformPoint(buffer->center), buffer->radius * scale))
        return;
    // The depth is the distance from the camera along world z, larger being farther: an object at
    // z 4 seen from z -10 gets 14.
    DrawItem item{m.get(),
                  buffer,
                  r.mesh.get(),
                  gl::KeyOf(*m),
                  gl::ProgramFor(m->shader()),
                  world,
                  world.at(2, 3) - camPos_.z,
                  FrontFace(*m, *buffer, world)};
    (IsTransparent(*m) ? transparent_ : opaque_).push_back(item);
}

void GLRenderer::Render(Scene& scene) {
    if (!ready_) return;
    ++frame_;
    drawCalls_ = 0;
    mergeUsed_ = 0;
    currentProgram_ = -1;
    boundTexture_ = 0;
    cullFront_ = 0;
    camera_ = FindCamera(scene);
    if (camera_) {
        camPos_ = camera_->transform()->position();
        viewProj_ = camera_->projection() * camera_->view();
        frustum_ = Frustum(viewProj_);
    } else if (!warnedNoCamera_) {
        Log::Error("GL renderer: the scene has no camera; only the interface is drawn");
        warnedNoCamera_ = true;
    }
    Collect(scene);
    EnsureTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    SetupFrame();
    if (camera_) {
        DrawBackground();
        // The scene goes into the camera's part of the screen; the background and the
        // interface cover all of it.
        const Vec2 o = camera_->pixelOrigin(), px = camera_->pixelSize();
        glViewport(static_cast<GLint>(std::lround(o.x)), static_cast<GLint>(std::lround(o.y)),
                   static_cast<GLsizei>(std::lround(px.x)),
                   static_cast<GLsizei>(std::lround(px.y)));
        glEnable(GL_DEPTH_TEST);
        DrawBatches();
        DrawItems(opaque_, false);
        DrawItems(transparent_, true);
        DrawLines();
        glViewport(0, 0, width_, height_);
    }
    if (interfacePass_) {
        ui_.Clear();
        interfacePass_(scene, ui_);
        ui_.JoinRuns();
        DrawUIList(ui_);
    }
    glBindVertexArray(0);
    Resolve();
    if (frame_ % kSweepInterval == 0) {
        meshes_.Sweep();
        textures_.Sweep();
    }
}

void GLRenderer::SetupFrame() {
    glViewport(0, 0, width_, height_);
    const Color bg = camera_ ? camera_->backgroundColor : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // glClear obeys the write masks, and the frame before left alpha writing off. Without opening
    // them first, alpha would not be cleared to 1.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The frame's alpha stays 1: an opaque material whose colour has alpha below 1 would
    // otherwise leave see-through pixels in the window and in screenshots.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    if (light_) {
        // Shaders get the direction towards the light, the reverse of the way it shines. The
        // intensity is multiplied into the colour, which may therefore exceed 1.
        toLight_ = (Vec3{} - light_->direction).Normalized();
        const float k = light_->intensity;
        lightColor_ = Vec3{light_->color.r * k, light_->color.g * k, light_->color.b * k};
    } else {
        // A scene without a light is lit in white from the upper left on the camera's side.
        toLight_ = Vec3{-0.3f, 0.5f, -1.0f}.Normalized();
        lightColor_ = Vec3{1, 1, 1};
    }
}

gl::ShaderProgram& GLRenderer::UseProgram(Program p, bool white) {
    white = white && p != Program::UI;
    gl::ShaderProgram& prog = (white ? whitePrograms_ : programs_)[static_cast<int>(p)];
    const int index = static_cast<int>(p) + (white ? static_cast<int>(Program::Count) : 0);
    if (currentProgram_ != index) {
        prog.Use();
        currentProgram_ = index;
    }
    if (prog.frameStamp != frame_) {
        prog.frameStamp = frame_;
        glUniformMatrix4fv(prog.loc(Uniform::ViewProj), 1, GL_FALSE, viewProj_.m.data());
        glUniform3f(prog.loc(Uniform::LightColor), lightColor_.x, lightColor_.y, lightColor_.z);
        glUniform3f(prog.loc(Uniform::ToLight), toLight_.x, toLight_.y, toLight_.z);
        glUniform3f(prog.loc(Uniform::CamPos), camPos_.x, camPos_.y, camPos_.z);
        glUniform1f(prog.loc(Uniform::WallDepth), kWallDepth);
        glUniform1f(prog.loc(Uniform::Flat), Quality::level() >= 1 ? 1.0f : 0.0f);
        glUniform2f(prog.loc(Uniform::Screen), static_cast<float>(width_),
                    static_cast<float>(height_));
    }
    return prog;
}

void GLRenderer::BindTexture(GLuint name) {
    if (name == boundTexture_) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
}

// The program has to be bound already, as glUniform writes to the current one. Colour, emission,
// tiling and texture are all set, so nothing of the previous material shows through.
void GLRenderer::ApplyMaterial(gl::ShaderProgram& p, const Material& m) {
    const Color c = m.color();
    const Color e = m.emission();
    glUniform4f(p.loc(Uniform::Color), c.r, c.g, c.b, c.a);
    glUniform3f(p.loc(Uniform::Emission), e.r, e.g, e.b);
    const Vec2 s = m.textureScale(), o = m.textureOffset();
    // The scale goes into x and y, the offset into z and w.
    glUniform4f(p.loc(Uniform::ST), s.x, s.y, o.x, o.y);
    BindTexture(textures_.Get(m.mainTexture()));
}

void GLRenderer::SetBlend(bool on, bool additive) {
    if (!on) {
        glDisable(GL_BLEND);
        return;
    }
    // A source of 0.8 with alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5; additive blending keeps all
    // of the old colour and gives 0.6.
    glEnable(GL_BLEND);
    // The frame's alpha stays 1 so that screenshots are opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

void GLRenderer::SetCulling(GLenum front) {
    // Going from one winding to the other needs just the new front face; culling itself is
    // switched only when it starts or ends.
    if (front == cullFront_) return;
    if (front == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        if (cullFront_ == 0) glEnable(GL_CULL_FACE);
        glFrontFace(front);
    }
    cullFront_ = front;
}

void GLRenderer::DrawBackground() {
    // Without a gradient the clear colour remains as the background.
    if (!gradient_) return;
    const Color top = gradient_->GetColor(kTopColor);
    const Color bottom = gradient_->GetColor(kBottomColor);
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    background_.Clear();
    const uint32_t b = background_.Begin(nullptr);
    // A rectangle over the whole frame in pixels with y up, so the bottom colour sits at y 0 and
    // the blend to the top colour comes from interpolation. It has no texture and writes no depth,
    // so the scene always draws over it.
    background_.AddVertex(Vec2{0, 0}, Vec2{}, bottom);
    background_.AddVertex(Vec2{w, 0}, Vec2{}, bottom);
    background_.AddVertex(Vec2{w, h}, Vec2{}, top);
    background_.AddVertex(Vec2{0, h}, Vec2{}, top);
    background_.AddTriangle(b, b + 1, b + 2);
    background_.AddTriangle(b, b + 2, b + 3);
    DrawUIList(background_);
}

void GLRenderer::DrawBatches() {
    glDepthMask(GL_TRUE);
    SetBlend(false, false);
    const Mat4 identity;
    for (const gl::StaticBatcher::Batch& b : batcher_.batches()) {
        if (b.buffer.indexCount() == 0) continue;
        gl::ShaderProgram& p = UseProgram(gl::ProgramFor(b.key.shader), !b.buffer.colored());
        ApplyMaterial(p, *b.material);
        const bool transparent = IsTransparent(*b.material);
        SetBlend(transparent, b.key.shader == ShaderKind::Additive);
        glDepthMask(transparent ? GL_FALSE : GL_TRUE);
        // Walls facing away from the camera lie under the sand's face: not worth drawing.
        SetCulling(b.outward && !b.material->doubleSided ? GL_CW : 0);
        glUniformMatrix4fv(p.loc(Uniform::Models), 1, GL_FALSE, identity.m.data());
        b.buffer.Bind();
        glDrawElements(GL_TRIANGLES, b.buffer.indexCount(), GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    glDepthMask(GL_TRUE);
    SetBlend(false, false);
    SetCulling(0);
}

void GLRenderer::DrawItems(std::vector<DrawItem>& items, bool transparent) {
    if (items.empty()) return;
    if (transparent) {
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.key.queue != b.key.queue) return a.key.queue < b.key.queue;
            return a.depth > b.depth;
        });
    } else {
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.key.queue != b.key.queue) return a.key.queue < b.key.queue;
            return LookBefore(a, b);
        });
    }
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    // Runs of one look but for the tint: their small meshes merged into one draw, the rest
    // instanced by mesh and tint. A transparent run is a stretch of the back-to-front order,
    // so merging keeps that order.
    for (size_t i = 0; i < items.size();) {
        size_t end = i + 1;
        while (end < items.size() && SameLookButTint(items[i], items[end])) ++end;
        SetBlend(transparent, items[i].key.shader == ShaderKind::Additive);
        SetCulling(items[i].front);
        DrawMerged(items, i, end);
        DrawInstanced(items, i, end);
        i = end;
    }
    glDepthMask(GL_TRUE);
    SetBlend(false, false);
    SetCulling(0);
}

void GLRenderer::DrawMerged(const std::vector<DrawItem>& items, size_t begin, size_t end) {
    int small = 0;
    bool white = true, oneTint = true;
    const DrawItem* first = nullptr;
    for (size_t k = begin; k < end; ++k) {
        if (!Small(items[k])) continue;
        ++small;
        white = white && !items[k].buffer->colored();
        if (!first) first = &items[k];
        oneTint = oneTint && SameTint(items[k].key, first->key);
    }
    if (small < 2) return;  // a lone small mesh is drawn from its own buffer
    mergeMembers_.clear();
    for (size_t k = begin; k < end; ++k) {
        if (!Small(items[k])) continue;
        const DrawItem& d = items[k];
        mergeMembers_.push_back(MergedMember{d.mesh->id(), d.mesh->version(), d.model.m,
                                             d.key.color, d.key.tiling, d.key.offset});
    }
    if (mergeUsed_ == mergeSlots_.size()) mergeSlots_.emplace_back();
    MergeSlot& slot = mergeSlots_[mergeUsed_++];
    if (slot.members != mergeMembers_ || slot.tinted != !oneTint) {
        mergeVerts_.clear();
        mergeIndices_.clear();
        for (size_t k = begin; k < end; ++k) {
            if (!Small(items[k])) continue;
            const size_t base = mergeVerts_.size();
            gl::AppendVertices(*items[k].mesh, &items[k].model, mergeVerts_);
            if (!gl::AppendIndices(*items[k].mesh, static_cast<uint32_t>(base), mergeIndices_)) {
                mergeVerts_.resize(base);
                continue;
            }
            if (!oneTint) TintVertices(base, items[k].key);
        }
        slot.buffer.Upload(mergeVerts_, mergeIndices_, true);
        slot.members.swap(mergeMembers_);
        slot.tinted = !oneTint;
    }
    // Tints that differ go into the vertices, under a white colour and an untiled texture.
    gl::ShaderProgram& p = UseProgram(first->program, white && oneTint);
    ApplyMaterial(p, *first->material);
    if (!oneTint) {
        glUniform4f(p.loc(Uniform::Color), 1, 1, 1, first->key.color.a);
        glUniform4f(p.loc(Uniform::ST), 1, 1, 0, 0);
    }
    gl::GpuBuffer& buffer = slot.buffer;
    const Mat4 identity;
    glUniformMatrix4fv(p.loc(Uniform::Models), 1, GL_FALSE, identity.m.data());
    buffer.Bind();
    glDrawElements(GL_TRIANGLES, buffer.indexCount(), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

void GLRenderer::TintVertices(size_t first, const gl::BatchKey& look) {
    const float rgb[3] = {look.color.r, look.color.g, look.color.b};
    for (size_t i = first; i < mergeVerts_.size(); ++i) {
        gl::GpuVertex& v = mergeVerts_[i];
        for (int k = 0; k < 3; ++k) {
            const float tinted = static_cast<float>(v.color[k]) * rgb[k];
            v.color[k] = static_cast<uint8_t>(std::lround(std::clamp(tinted, 0.0f, 255.0f)));
        }
        v.uv[0] = v.uv[0] * look.tiling.x + look.offset.x;
        v.uv[1] = v.uv[1] * look.tiling.y + look.offset.y;
    }
}

void GLRenderer::DrawInstanced(const std::vector<DrawItem>& items, size_t begin, size_t end) {
    int small = 0;
    for (size_t k = begin; k < end; ++k) small += Small(items[k]) ? 1 : 0;
    const bool merged = small >= 2;
    for (size_t i = begin; i < end;) {
        if (merged && Small(items[i])) {
            ++i;
            continue;
        }
        size_t stop = i + 1;
        while (stop < end && stop - i < static_cast<size_t>(gl::kMaxInstances) &&
               items[stop].buffer == items[i].buffer && SameTint(items[stop].key, items[i].key))
            ++stop;
        gl::ShaderProgram& p = UseProgram(items[i].program, !items[i].buffer->colored());
        ApplyMaterial(p, *items[i].material);
        instanceMatrices_.resize((stop - i) * 16);
        for (size_t k = i; k < stop; ++k)
            std::memcpy(&instanceMatrices_[(k - i) * 16], items[k].model.m.data(),
                        16 * sizeof(float));
        glUniformMatrix4fv(p.loc(Uniform::Models), static_cast<GLsizei>(stop - i), GL_FALSE,
                           instanceMatrices_.data());
        items[i].buffer->Bind();
        glDrawElementsInstanced(GL_TRIANGLES, items[i].buffer->indexCount(), GL_UNSIGNED_INT,
                                nullptr, static_cast<GLsizei>(stop - i));
        ++drawCalls_;
        i = stop;
    }
}

// Builds all ribbons into one buffer, uploads it once and then draws each line's part with its own
// material.
void GLRenderer::DrawLines() {
    if (lines_.empty()) return;
    lineVerts_.clear();
    lineIndices_.clear();
    // First index and index count for each line, in the order of lines_. Empty ribbons get an
    // entry too, so that both lists keep the same positions.
    std::vector<std::pair<int, int>> ranges;
    for (const LineRenderer* l : lines_) {
        const int first = static_cast<int>(lineIndices_.size());
        AppendRibbon(*l, camPos_, lineVerts_, lineIndices_);
        ranges.emplace_back(first, static_cast<int>(lineIndices_.size()) - first);
    }
    if (lineIndices_.empty()) return;
    lineBuffer_.Upload(lineVerts_, lineIndices_, true);
    // The depth test stays on, so solid things hide lines, but lines leave no depth of their own.
    glDepthMask(GL_FALSE);
    const Mat4 identity;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (ranges[i].second == 0) continue;
        const Material& m = lines_[i]->material ? *lines_[i]->material : *defaultMaterial_;
        // Lines are drawn unlit whatever shader their material names; that shader decides just the
        // kind of blending.
        gl::ShaderProgram& p = UseProgram(Program::Unlit);
        ApplyMaterial(p, m);
        // Replaces the emission that ApplyMaterial has just set, so this has to come after it.
        glUniform3f(p.loc(Uniform::Emission), 0, 0, 0);
        SetBlend(true, m.shader() == ShaderKind::Additive);
        glUniformMatrix4fv(p.loc(Uniform::Models), 1, GL_FALSE, identity.m.data());
        lineBuffer_.Bind();
        // The offset is in bytes: a line whose indices start at 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, ranges[i].second, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(sizeof(uint32_t) * ranges[i].first));
        ++drawCalls_;
    }
    glDepthMask(GL_TRUE);
    SetBlend(false, false);
}

void GLRenderer::DrawUIList(const UIDrawList& list) {
    if (list.empty()) return;
    // The commands' order alone decides what lies on top, so depth is neither tested nor written.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    UseProgram(Program::UI);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // Fresh storage per list: the background and the interface share these buffers in one
    // frame, and overwriting data a draw still reads would stall on it.
    glBufferData(GL_ARRAY_BUFFER, list.vertices().size() * sizeof(UIVertex), list.vertices().data(),
                 GL_STREAM_DRAW);
    // Goes into uiIbo_, which came with the vertex array; binding another array before this would
    // send the indices elsewhere.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.indices().size() * sizeof(uint32_t),
                 list.indices().data(), GL_STREAM_DRAW);
    for (const UIDrawList::Command& cmd : list.commands()) {
        if (cmd.indexCount == 0) continue;
        BindTexture(textures_.Get(cmd.texture));
        SetBlend(true, cmd.blend == UIBlend::Additive);
        glDrawElements(GL_TRIANGLES, cmd.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(sizeof(uint32_t) * cmd.firstIndex));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    SetBlend(false, false);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

bool GLRenderer::ReadPixels(std::vector<unsigned char>& rgba, int& w, int& h) {
    if (!ready_) return false;
    w = width_;
    h = height_;
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> raw(row * h);
    while (glGetError() != GL_NO_ERROR) {
    }
    // A multisampled window is resolved only when it is shown; reading it directly gives
    // single samples on some drivers. So it is resolved here, into a frame of our own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint windowSamples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &windowSamples);
    GLuint resolved = 0, resolvedColor = 0;
    if (windowSamples > 0) {
        glGenFramebuffers(1, &resolved);
        glGenRenderbuffers(1, &resolvedColor);
        glBindRenderbuffer(GL_RENDERBUFFER, resolvedColor);
        glRenderbufferStorage(GL_RENDERBUFFER, WindowColorFormat(), w, h);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolvedColor);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolved);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const bool failed = glGetError() != GL_NO_ERROR;
    if (resolved) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &resolved);
        glDeleteRenderbuffers(1, &resolvedColor);
    }
    if (failed) {
        Log::Error("GL renderer: reading the frame failed");
        return false;
    }
    rgba.resize(row * h);
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[row * y], &raw[row * (h - 1 - y)], row);
    return true;
}

}  // namespace

// The renderer draws nothing until its Init has succeeded with a current context. The sample count
// is a wish that Init may lower.
std::unique_ptr<Renderer> CreateGLRenderer(int samples) {
    return std::make_unique<GLRenderer>(samples);
}

}  // namespace engine
