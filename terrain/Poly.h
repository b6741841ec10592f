#pragma once
// A sand piece: one closed outline in path units (0.01 world unit) kept in step with a face
// mesh, a side-wall mesh and a solid polygon collider. The piece's object stays at the world
// origin unrotated and unscaled, so all of it is in world coordinates.
#include <cstdint>
#include <optional>
#include <polyclipping/clipper.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "records/GameGlobals.h"
#include "records/Layers.h"

namespace Zandor {

class Poly : public engine::Behaviour {
  public:
    static constexpr int scale = GameGlobals::pathUnitsPerWorldUnit;
    static constexpr float depth = 7.0f;  // z of the side wall's far edge
    static constexpr int kSoilLayer = Layers::soil;

    ClipperLib::Path path;      // current outline, path units
    std::int32_t px = 0;        // grid column of the square the piece was made as
    std::int32_t py = 0;        // grid row of that square
    float area = 0;             // signed area, square world units (positive counterclockwise)
    engine::MeshPtr mesh;       // face mesh; null after CleanUp
    engine::MeshPtr bevelMesh;  // side-wall mesh; null after CleanUp
    engine::GameObject* bevelObject = nullptr;  // child showing bevelMesh; set by the template
    float size = 0;  // texture tile size, world units; fixed by the first build

    // Creates both meshes, attaches them, and builds the piece with the terrain service's
    // sand texture: `path` when one was given before Awake (StartAs), else the square of
    // (px, py).
    void Awake() override;

    // Before Awake only (from a template or Instantiate's setup): the first build makes the
    // square of grid cell (vx, vy) with `texture`, or `outline` (path units), straight away.
    // The tile is that of a grid square, as for a piece first built at (0, 0) and then
    // reshaped, which is what this saves.
    void StartAt(int vx, int vy, engine::TexturePtr texture);
    void StartAs(const ClipperLib::Path& outline);
    // The outline of grid cell (vx, vy), path units.
    static ClipperLib::Path CellOutline(int vx, int vy);
    // The tile of a first build as the square of cell (0, 0).
    static float CellTileSize();

    // Makes the piece the square of grid cell (vx, vy) and sets `texture` as "_MainTex" on
    // every renderer of the piece and of bevelObject.
    void CreateMeshAt(int vx, int vy, engine::TexturePtr texture);
    // Clears both meshes and rebuilds everything from pathIn (path units); returns true.
    bool UpdateMesh(const ClipperLib::Path& pathIn);
    // Rebuilds collider, face and side wall from pathIn (path units); returns true.
    bool CreateMesh(const ClipperLib::Path& pathIn);
    // Rebuilds the side wall from the outline `poly` (world units); `tris` is not used.
    void CreateBevelMesh(const std::vector<engine::Vec2>& poly, const std::vector<int>& tris);
    // Clears and releases both meshes and destroys bevelObject (end of frame). Call before
    // the piece's object is destroyed.
    void CleanUp();

    // While one is alive, builds make the collider (and the area) only; the face and the side
    // wall wait for ShowFaces. A level's pieces are cut again and again while it is built, and
    // only the outline each ends with is ever drawn.
    class FaceHold {
      public:
        FaceHold() { ++holds_; }
        ~FaceHold() { --holds_; }
        FaceHold(const FaceHold&) = delete;
        FaceHold& operator=(const FaceHold&) = delete;
    };
    // Builds the face and the side wall of the current outline if a build under a FaceHold
    // left them out; what a build without the hold would have made.
    void ShowFaces();
    bool facesHeld() const { return facesPending_; }

    // Triangles handed to the collider by the last build (degenerate ones left out), over
    // the collider's outline: the piece's own, or one with the corners that barely turn left
    // out (at most 0.05 units from it).
    const std::vector<int>& colliderTriangles() const { return colliderTriangles_; }
    engine::PolygonCollider2D* collider() const { return collider_; }

    // What a build made of the outline: the collider's parts and fixtures, the face and the
    // side wall. Putting one back is what building its outline again would give, without the
    // cleaning, triangulation and decomposition.
    struct Built {
        std::uint64_t id = 0;  // the build it came from (buildId)
        ClipperLib::Path path;
        float area = 0;
        float size = 0;
        bool facesPending = false;
        std::vector<int> colliderTriangles;
        engine::PolygonCollider2D::Shape collider;
        struct MeshData {
            std::vector<engine::Vec3> vertices, normals;
            std::vector<engine::Vec2> uv;
            std::vector<int> triangles;
        };
        MeshData face, wall;
    };
    // Names the piece's current build; every build, face build and clean-up gives a new one,
    // never given before, and RestoreBuilt the one it puts back.
    std::uint64_t buildId() const { return buildId_; }
    void SaveBuilt(Built* out) const;
    void RestoreBuilt(const Built& built);

  private:
    // `points` are `outline` in world units; `tris` index both.
    void BuildCollider(const ClipperLib::Path& outline, std::vector<engine::Vec2> points,
                       const std::vector<int>& tris);
    void BuildFace(const std::vector<engine::Vec2>& points, const std::vector<int>& tris);
    void SetTextureOn(engine::GameObject* obj, const engine::TexturePtr& texture);

    void BuildFaces(const std::vector<engine::Vec2>& points, const std::vector<int>& tris);

    static inline int holds_ = 0;
    static inline std::uint64_t lastBuildId_ = 0;
    std::uint64_t buildId_ = 0;
    bool facesPending_ = false;
    engine::PolygonCollider2D* collider_ = nullptr;
    std::vector<int> colliderTriangles_;
    std::optional<engine::TexturePtr> startTexture_;  // set by StartAt, used by Awake
};

}  // namespace Zandor

// Template builder of "Poly": the piece's object (face renderer, collider on layer "soil",
// tag "soil") with its child "Bevel" (side-wall renderer) and the Poly behaviour.
engine::GameObject* BuildPolyObject(engine::Scene& scene);
