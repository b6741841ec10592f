/*
 * Implements the renderer-independent side of drawing: texture loading, mesh bounds, material
 * properties, camera maths and a renderer that draws nothing. The main camera, screen size and
 * quality level are process-wide variables behind static accessors. Camera conversions read the
 * screen size on each call, so they follow Screen::SetSize at once.
 */
#include "engine/render/Render.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {
namespace {
// Ids count up from 1 and are atomic, so objects created on different threads still get distinct
// ones; the GPU caches use them as keys.
std::atomic<unsigned long> g_textureIds{1};
std::atomic<unsigned long> g_meshIds{1};
// Not owned; InternalDestroy clears it when the main camera goes, so that it does not dangle.
Camera* g_mainCamera = nullptr;
int g_screenW = 1080;
int g_screenH = 1920;
int g_quality = 0;
}  // namespace

Texture::Texture(int w, int h, std::vector<unsigned char> rgba, std::string name)
    : width_(w),
      height_(h),
      pixels_(std::move(rgba)),
      name_(std::move(name)),
      id_(g_textureIds++) {}

std::shared_ptr<Texture> Texture::LoadPNG(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds; n receives the file's own
    // channel count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::ErrorParts("could not load texture: ", path);
        return nullptr;
    }
    // The cast comes first so that the product is computed in size_t rather than int.
    std::vector<unsigned char> px(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(px), path);
}

unsigned long Mesh::NextId() {
    return g_meshIds++;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    bmin_ = bmax_ = Vec3{};
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bmin_ = bmax_ = Vec3{};
    } else {
        // Starting from a vertex instead of zero keeps the origin out of the box: x values 5 and 7
        // give 5..7, not 0..7.
        bmin_ = bmax_ = vertices[0];
        for (const Vec3& v : vertices) {
            bmin_ = Vec3{std::min(bmin_.x, v.x), std::min(bmin_.y, v.y), std::min(bmin_.z, v.z)};
            bmax_ = Vec3{std::max(bmax_.x, v.x), std::max(bmax_.y, v.y), std::max(bmax_.z, v.z)};
        }
    }
    MarkChanged();
}

void Material::SetColor(const std::string& prop, Color c) {
    colors_[prop] = c;
    if (prop == "_Color") color_ = c;
    if (prop == "_EmissionColor") emission_ = c;
}

void Material::SetTexture(const std::string& prop, TexturePtr t) {
    // Must come before the move below, which leaves t null.
    if (prop == "_MainTex") mainTexture_ = t;
    textures_[prop] = std::move(t);
}

Color Material::GetColor(const std::string& prop, Color fallback) const {
    auto it = colors_.find(prop);
    return it == colors_.end() ? fallback : it->second;
}
float Material::GetFloat(const std::string& prop, float fallback) const {
    auto it = floats_.find(prop);
    return it == floats_.end() ? fallback : it->second;
}
TexturePtr Material::GetTexture(const std::string& prop) const {
    auto it = textures_.find(prop);
    return it == textures_.end() ? nullptr : it->second;
}

Camera* Camera::main() {
    return g_mainCamera;
}
void Camera::SetMain(Camera* c) {
    g_mainCamera = c;
}
void Camera::InternalDestroy() {
    if (g_mainCamera == this) g_mainCamera = nullptr;
}

Vec2 Camera::pixelSize() const {
    // The viewport holds fractions of the screen: x and y the origin, z the width, w the height.
    // At least one pixel each way keeps the aspect ratio and the divisions by px finite.
    return Vec2{std::max(1.0f, Screen::width() * viewport.z),
                std::max(1.0f, Screen::height() * viewport.w)};
}

Vec2 Camera::pixelOrigin() const {
    return Vec2{Screen::width() * viewport.x, Screen::height() * viewport.y};
}

Mat4 Camera::view() const {
    // Only the position counts, not the rotation. ScreenToWorldPoint and WorldToScreenPoint assume
    // the same, so all three must change together.
    return Mat4::Translate(Vec3{} - transform()->position());
}

Mat4 Camera::projection() const {
    const Vec2 px = pixelSize();
    return Mat4::Perspective(fieldOfView, px.x / px.y, nearClip, farClip);
}

// s.z is the depth in front of the camera in world units, and the field of view spans the height.
// At 90 degrees f is 1, so on a 1080 by 1920 viewport at depth 10 the top edge lies 10 above the
// camera and the right edge 5.625 beside it.
Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    const Vec2 px = pixelSize();
    const float aspect = px.x / px.y;
    const float f = 1.0f / std::tan(fieldOfView * kDegToRad * 0.5f);
    const Vec2 o = pixelOrigin();
    const float nx = 2.0f * (s.x - o.x) / px.x - 1.0f;
    const float ny = 2.0f * (s.y - o.y) / px.y - 1.0f;
    const Vec3 v{nx * s.z * aspect / f, ny * s.z / f, s.z};
    return v + transform()->position();
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    const Vec2 px = pixelSize();
    const Vec2 o = pixelOrigin();
    const float aspect = px.x / px.y;
    const float f = 1.0f / std::tan(fieldOfView * kDegToRad * 0.5f);
    const Vec3 v = w - transform()->position();
    // A point level with the camera has no projection; the viewport's centre stands in, which
    // avoids dividing by nearly zero.
    if (std::fabs(v.z) < 1e-6f) return Vec3{o.x + px.x * 0.5f, o.y + px.y * 0.5f, v.z};
    const float nx = f / aspect * v.x / v.z;
    const float ny = f * v.y / v.z;
    return Vec3{o.x + (nx + 1.0f) * 0.5f * px.x, o.y + (ny + 1.0f) * 0.5f * px.y, v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    const Vec3 s = WorldToScreenPoint(w);
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    return Vec3{s.x / sw, s.y / sh, s.z};
}

int Screen::width() {
    return g_screenW;
}
int Screen::height() {
    return g_screenH;
}
void Screen::SetSize(int w, int h) {
    // Never below 1, because WorldToViewportPoint divides by these.
    g_screenW = w > 0 ? w : 1;
    g_screenH = h > 0 ? h : 1;
}

int Quality::level() {
    return g_quality;
}
void Quality::SetLevel(int l) {
    g_quality = l;
}

namespace {
// Init succeeds so that callers can run without graphics, while ReadPixels returns false and
// leaves its arguments untouched.
class NullRenderer : public Renderer {
  public:
    bool Init(int, int) override { return true; }
    void Resize(int, int) override {}
    void Render(Scene&) override {}
    bool ReadPixels(std::vector<unsigned char>&, int&, int&) override { return false; }
    int drawCallsLastFrame() const override { return 0; }
};
}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer() {
    return std::make_unique<NullRenderer>();
}

}  // namespace engine
