#pragma once
// Rendering model: meshes drawn by MeshRenderer components with materials, a perspective
// Camera, one directional Light, LineRenderers, and an interface pass drawn on top by the
// widget layer. A Renderer backend (OpenGL ES 3 or null) draws a Scene; the game side only
// touches these components and never calls GL.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Matrix.h"

namespace engine {

class Scene;
class UIDrawList;

// An RGBA8 image, created by code (generated assets) or loaded from a PNG. Rows run top to
// bottom as in a PNG file; texture coordinate (0, 0) is the image's bottom-left corner.
class Texture {
  public:
    Texture(int w, int h, std::vector<unsigned char> rgba, std::string name = {});
    static std::shared_ptr<Texture> LoadPNG(const std::string& path);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    const std::string& name() const { return name_; }
    bool repeat = true;  // wrap mode; false clamps
    bool mipmaps = true;
    unsigned long id() const { return id_; }  // unique per texture, for backends' caches

  private:
    int width_, height_;
    std::vector<unsigned char> pixels_;
    std::string name_;
    unsigned long id_;
};
using TexturePtr = std::shared_ptr<Texture>;

// Triangle mesh. Changing any array bumps version(), so backends re-upload only on change.
class Mesh {
  public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<Vec4> colors;  // optional per-vertex colours
    std::vector<int> triangles;
    void Clear();
    void MarkChanged() { ++version_; }
    void RecalculateBounds();
    Vec3 boundsMin() const { return bmin_; }
    Vec3 boundsMax() const { return bmax_; }
    unsigned version() const { return version_; }
    unsigned long id() const { return id_; }

  private:
    std::string name_;
    unsigned version_ = 1;
    Vec3 bmin_, bmax_;
    unsigned long id_ = NextId();
    static unsigned long NextId();
};
using MeshPtr = std::shared_ptr<Mesh>;

// Shader families the backends know. Each reads the material properties listed.
enum class ShaderKind {
    Lit,       // _Color, _MainTex (+ _MainTex_ST tiling/offset), _EmissionColor; light-shaded
    SandFace,  // _MainTex, _Color: the flat front face of sand
    SandWall,  // _MainTex, _Color: side walls lit from their stored normals
    Sphere,    // _Color, _EmissionColor: a shaded ball with a fixed upright shine
    Unlit,     // _Color, _MainTex
    Additive,  // _Color, _MainTex: glows and flashes
    Gradient,  // _TopColor, _BottomColor
};

// Named colour, float and texture properties ("_Color", "_MainTex", "_EmissionColor", ...).
class Material {
  public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit)
        : name_(std::move(name)), shader_(shader) {}
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const std::string& name() const { return name_; }
    ShaderKind shader() const { return shader_; }
    void SetShader(ShaderKind s) { shader_ = s; }

    void SetColor(const std::string& prop, Color c);
    Color GetColor(const std::string& prop, Color fallback = Color{1, 1, 1, 1}) const;
    bool HasColor(const std::string& prop) const { return colors_.count(prop) > 0; }
    void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
    float GetFloat(const std::string& prop, float fallback = 0) const;
    void SetTexture(const std::string& prop, TexturePtr t);
    TexturePtr GetTexture(const std::string& prop) const;
    // The properties every draw reads, without a lookup by name: "_Color" (white when unset),
    // "_EmissionColor" (transparent black when unset) and "_MainTex" (null when unset).
    Color color() const { return color_; }
    Color emission() const { return emission_; }
    const TexturePtr& mainTexture() const { return mainTexture_; }
    // Tiling and offset of "_MainTex".
    void SetTextureScale(Vec2 s) { tiling_ = s; }
    void SetTextureOffset(Vec2 o) { offset_ = o; }
    Vec2 textureScale() const { return tiling_; }
    Vec2 textureOffset() const { return offset_; }
    // Lower draws first among transparent things; 2000 is the opaque queue.
    int renderQueue = 2000;
    bool transparent = false;
    bool doubleSided = false;

  private:
    std::string name_;
    ShaderKind shader_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, TexturePtr> textures_;
    Color color_{1, 1, 1, 1};
    Color emission_{0, 0, 0, 0};
    TexturePtr mainTexture_;
    Vec2 tiling_{1, 1};
    Vec2 offset_{0, 0};
};
using MaterialPtr = std::shared_ptr<Material>;

// Draws a mesh with the object's world transform. Layer "hidden" objects are not drawn.
class MeshRenderer : public Component {
  public:
    MeshPtr mesh;
    std::vector<MaterialPtr> materials;
    MaterialPtr material() const { return materials.empty() ? nullptr : materials[0]; }
    void SetMaterial(MaterialPtr m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials[0] = std::move(m);
    }
    // Sand pieces are drawn merged into a few batches instead of one call each.
    bool batchStatic = false;
};

// A polyline in world space, drawn as a flat ribbon facing the camera.
class LineRenderer : public Component {
  public:
    std::vector<Vec3> points;
    float width = 0.4f;
    Color color{1, 1, 1, 1};
    MaterialPtr material;
    bool visible = true;
};

// Perspective camera at its object's world position looking along +z (y up).
class Camera : public Component {
  public:
    float fieldOfView = 47.9f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color backgroundColor{0.69f, 0.87f, 1.0f, 1.0f};
    // Bit n set: objects on layer n are drawn. The layer named "hidden" is never drawn.
    uint32_t cullingMask = 0xffffffffu;
    // The part of the screen the camera draws into, as fractions of the screen (x, y from the
    // bottom-left, width, height); the whole screen by default. A banner reserved at the
    // bottom moves y up.
    Vec4 viewport{0, 0, 1, 1};
    static Camera* main();
    static void SetMain(Camera* c);

    // Pixel size of the camera's viewport.
    Vec2 pixelSize() const;
    // The viewport's lower-left corner in screen pixels.
    Vec2 pixelOrigin() const;
    Mat4 view() const;
    Mat4 projection() const;
    // Screen pixels (y up, origin at the screen's bottom-left, so the viewport's offset is
    // included) and depth from the camera to a world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;  // 0..1 across the screen

  protected:
    void InternalDestroy() override;
};

class Light : public Component {
  public:
    Color color{1, 1, 1, 1};
    Vec3 direction{0.3f, -0.5f, 1.0f};  // the way the light travels
    float intensity = 1.0f;
};

// Pixel size of the screen or window; set by the platform layer, read by cameras and widgets.
class Screen {
  public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
};

// Quality levels: 0 full, 1 reduced (no sand particles, flat side walls).
class Quality {
  public:
    static int level();
    static void SetLevel(int l);
};

// A backend draws the current scene. The interface pass (widgets) is drawn on top by a
// callback that the widget layer installs.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual bool Init(int width, int height) = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void Render(Scene& scene) = 0;
    // Reads the last frame as RGBA8 rows top to bottom; false when the backend cannot.
    virtual bool ReadPixels(std::vector<unsigned char>& rgba, int& w, int& h) = 0;
    virtual int drawCallsLastFrame() const = 0;

    // Fills the interface pass of every frame; it is drawn in screen pixels on top of the 3D
    // pass. The widget layer installs it (engine/widgets/Canvas.h).
    using InterfacePass = std::function<void(Scene&, UIDrawList&)>;
    void SetInterfacePass(InterfacePass pass) { interfacePass_ = std::move(pass); }

  protected:
    InterfacePass interfacePass_;
};

std::unique_ptr<Renderer> CreateNullRenderer();

}  // namespace engine
