#include "terrain/Poly.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "records/GameGlobals.h"
#include "terrain/TerrainService.h"
#include "terrain/Triangulator.h"

using engine::MeshRenderer;
using engine::Vec2;
using engine::Vec3;

namespace Zandor {
namespace {

// Where the side wall's light comes from: above the middle of the field, behind the face.
constexpr Vec3 kWallLight{20.0f, 70.0f, 24.0f};
// z of the side wall's near ring, just behind the face.
constexpr float kWallNear = 0.02f;
// How far a face reaches past its outline (world units; a phone pixel is about 0.05).
constexpr float kFaceBleed = 0.03f;
// Triangles below these sizes (path units) would be degenerate for Box2D: its assertions
// reject collinear corners, and anything thinner than its linear slop (0.005 world units)
// is welded flat.
constexpr double kMinTriangleArea = 1.0;    // square path units (1e-4 square world units)
constexpr double kMinTriangleHeight = 0.5;  // path units
// The collider may leave out outline corners that lie this close (path units; 0.06 world
// units, about a phone pixel) to the line through their neighbours. A finger's arcs come
// with a corner every 0.55 units, and each concave corner costs the collider a convex part
// of its own: the many small parts are what falling grains and rolling balls spend their
// physics steps on. Rolling over the drawn arc and over chords of every other corner looks
// the same.
constexpr double kColliderTolerance = 6.0;

bool SolidTriangle(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b,
                   const ClipperLib::IntPoint& c) {
    const double abx = double(b.X - a.X), aby = double(b.Y - a.Y);
    const double acx = double(c.X - a.X), acy = double(c.Y - a.Y);
    const double bcx = double(c.X - b.X), bcy = double(c.Y - b.Y);
    const double twice = abx * acy - aby * acx;
    if (twice < 2.0 * kMinTriangleArea) return false;
    const double longest =
        std::sqrt(std::max({abx * abx + aby * aby, acx * acx + acy * acy, bcx * bcx + bcy * bcy}));
    return twice / longest >= kMinTriangleHeight;
}

// Outline points in world units.
std::vector<Vec2> WorldPoints(const ClipperLib::Path& path) {
    std::vector<Vec2> points;
    points.reserve(path.size());
    for (const auto& p : path)
        points.push_back(Vec2{static_cast<float>(p.X) * GameGlobals::pathUnit,
                              static_cast<float>(p.Y) * GameGlobals::pathUnit});
    return points;
}

// The texture tile of a first build of `points`: the larger side of their box grown to hold
// the origin, so the texture stays put in world space.
float TileSize(const std::vector<Vec2>& points) {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (Vec2 p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return std::max(maxX - minX, maxY - minY);
}

// Twice the summed area of `tris` over `points` (square path units).
double TwiceTriangleArea(const ClipperLib::Path& points, const std::vector<int>& tris) {
    double sum = 0;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const auto &a = points[tris[t]], &b = points[tris[t + 1]], &c = points[tris[t + 2]];
        sum += std::fabs(double(b.X - a.X) * double(c.Y - a.Y) -
                         double(b.Y - a.Y) * double(c.X - a.X));
    }
    return sum;
}

// The outline with the corners that barely turn left out, and its triangles; false when
// nothing would be left out or the shorter outline does not triangulate whole (it may touch
// itself where the piece is thin), so the full outline serves.
bool ColliderOutline(const ClipperLib::Path& path, ClipperLib::Path* outline,
                     std::vector<Vec2>* points, std::vector<int>* tris) {
    ClipperLib::CleanPolygon(path, *outline, kColliderTolerance);
    if (outline->size() < 3 || outline->size() >= path.size()) return false;
    *points = WorldPoints(*outline);
    Triangulator triangulator(*points);
    *tris = triangulator.Triangulate();
    const double twice = std::fabs(ClipperLib::Area(*outline)) * 2.0;
    return twice > 0 && std::fabs(TwiceTriangleArea(*outline, *tris) - twice) <= 1e-6 * twice + 1.0;
}

}  // namespace

ClipperLib::Path Poly::CellOutline(int vx, int vy) {
    const float w = GameGlobals::fieldWidth / GameGlobals::soilColumns / GameGlobals::soilMultiple;
    const float h = GameGlobals::fieldHeight / GameGlobals::soilRows / GameGlobals::soilMultiple;
    const float x0 = w * static_cast<float>(vx * scale);
    const float y0 = h * static_cast<float>(vy * scale);
    const float x1 = x0 + w * scale;
    const float y1 = y0 + h * scale;
    using ClipperLib::cInt;
    const cInt ix0 = static_cast<cInt>(x0), iy0 = static_cast<cInt>(y0);
    const cInt ix1 = static_cast<cInt>(x1), iy1 = static_cast<cInt>(y1);
    return ClipperLib::Path{{ix0, iy0}, {ix1, iy0}, {ix1, iy1}, {ix0, iy1}};
}

float Poly::CellTileSize() {
    static const float tile = TileSize(WorldPoints(CellOutline(0, 0)));
    return tile;
}

void Poly::StartAt(int vx, int vy, engine::TexturePtr texture) {
    px = vx;
    py = vy;
    size = CellTileSize();
    startTexture_ = std::move(texture);
}

void Poly::StartAs(const ClipperLib::Path& outline) {
    size = CellTileSize();
    path = outline;
}

void Poly::Awake() {
    mesh = std::make_shared<engine::Mesh>("Mesh");
    if (auto* r = gameObject()->GetComponent<MeshRenderer>()) r->mesh = mesh;
    bevelMesh = std::make_shared<engine::Mesh>("Bevel");
    if (bevelObject)
        if (auto* r = bevelObject->GetComponent<MeshRenderer>()) r->mesh = bevelMesh;
    collider_ = gameObject()->GetComponent<engine::PolygonCollider2D>();
    engine::TexturePtr texture;
    if (startTexture_)
        texture = std::move(*startTexture_);
    else if (TerrainService::instance)
        texture = TerrainService::instance->host().sandTexture();
    startTexture_.reset();
    if (path.empty()) {
        CreateMeshAt(px, py, texture);
        return;
    }
    CreateMesh(path);
    SetTextureOn(gameObject(), texture);
    SetTextureOn(bevelObject, texture);
}

void Poly::CreateMeshAt(int vx, int vy, engine::TexturePtr texture) {
    px = vx;
    py = vy;
    if (mesh) mesh->SetName("Mesh");
    CreateMesh(CellOutline(vx, vy));
    SetTextureOn(gameObject(), texture);
    SetTextureOn(bevelObject, texture);
}

void Poly::SetTextureOn(engine::GameObject* obj, const engine::TexturePtr& texture) {
    if (!obj) return;
    // Every piece shares its materials: the first piece of a level sets the theme's texture,
    // the other two hundred find it there.
    for (const auto& c : obj->components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get()))
            if (auto m = r->material(); m && m->mainTexture() != texture)
                m->SetTexture("_MainTex", texture);
}

bool Poly::UpdateMesh(const ClipperLib::Path& pathIn) {
    if (mesh) mesh->Clear();
    if (bevelMesh) bevelMesh->Clear();
    return CreateMesh(pathIn);
}

bool Poly::CreateMesh(const ClipperLib::Path& pathIn) {
    buildId_ = ++lastBuildId_;
    path = pathIn;
    std::vector<Vec2> points = WorldPoints(path);
    ClipperLib::Path outline;
    std::vector<Vec2> outlinePoints;
    std::vector<int> outlineTris;
    const bool shorter = ColliderOutline(path, &outline, &outlinePoints, &outlineTris);
    if (holds_ > 0 && shorter) {
        // The collider has triangles of its own: the outline's are for the face alone.
        area = Triangulator(points).Area();
        facesPending_ = true;
        BuildCollider(outline, std::move(outlinePoints), outlineTris);
        return true;
    }
    Triangulator triangulator(points);
    const std::vector<int> tris = triangulator.Triangulate();
    area = triangulator.area;
    if (holds_ > 0)
        facesPending_ = true;
    else
        BuildFaces(points, tris);
    if (shorter)
        BuildCollider(outline, std::move(outlinePoints), outlineTris);
    else
        BuildCollider(path, std::move(points), tris);
    return true;
}

void Poly::BuildFaces(const std::vector<Vec2>& points, const std::vector<int>& tris) {
    facesPending_ = false;
    BuildFace(points, tris);
    CreateBevelMesh(points, tris);
}

void Poly::ShowFaces() {
    if (!facesPending_) return;
    buildId_ = ++lastBuildId_;
    const std::vector<Vec2> points = WorldPoints(path);
    Triangulator triangulator(points);
    BuildFaces(points, triangulator.Triangulate());
}

void Poly::BuildCollider(const ClipperLib::Path& outline, std::vector<Vec2> points,
                         const std::vector<int>& tris) {
    colliderTriangles_.clear();
    for (size_t t = 0; t + 2 < tris.size(); t += 3)
        if (SolidTriangle(outline[tris[t]], outline[tris[t + 1]], outline[tris[t + 2]]))
            colliderTriangles_.insert(colliderTriangles_.end(), tris.begin() + t,
                                      tris.begin() + t + 3);
    if (collider_) collider_->SetPath(0, std::move(points), &colliderTriangles_);
}

void Poly::BuildFace(const std::vector<Vec2>& points, const std::vector<int>& tris) {
    if (!mesh) return;
    if (size == 0) size = TileSize(points);
    mesh->vertices.clear();
    mesh->uv.clear();
    mesh->vertices.reserve(points.size());
    mesh->uv.reserve(points.size());
    // The face reaches kFaceBleed past the outline, so that neighbouring pieces overlap a
    // little: where one piece has a corner on an edge of the other (a T-junction left by a
    // cut), an exact fit lets specks of the side walls behind show through. The texture
    // stays where the outline puts it.
    const size_t n = points.size();
    double twiceArea = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        twiceArea += double(a.x) * b.y - double(b.x) * a.y;
    }
    const float outward = twiceArea >= 0 ? 1.0f : -1.0f;
    auto edgeNormal = [&](Vec2 a, Vec2 b) {
        const Vec2 d = b - a;
        const float len = d.Length();
        return len > 1e-6f ? Vec2{d.y / len, -d.x / len} * outward : Vec2{};
    };
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = points[i];
        const Vec2 prev = points[(i + n - 1) % n], next = points[(i + 1) % n];
        const Vec2 n1 = edgeNormal(prev, p), n2 = edgeNormal(p, next);
        Vec2 m = n1 + n2;
        const float len = m.Length();
        Vec2 offset{};
        if (len > 1e-3f) {
            m = m * (1.0f / len);
            // Miter length, limited at sharp corners.
            const float cosHalf = std::max(0.5f, m.x * n1.x + m.y * n1.y);
            offset = m * (kFaceBleed / cosHalf);
        }
        mesh->vertices.push_back(Vec3{p.x + offset.x, p.y + offset.y, 0.0f});
        mesh->uv.push_back(Vec2{(p.x + size / 2) / size, (p.y + size / 2) / size});
    }
    mesh->normals.assign(points.size(), Vec3{0.0f, 0.0f, -1.0f});
    mesh->triangles = tris;
    mesh->MarkChanged();
    mesh->RecalculateBounds();
}

void Poly::CreateBevelMesh(const std::vector<Vec2>& poly, const std::vector<int>&) {
    if (!bevelMesh) return;
    const int n = static_cast<int>(poly.size());
    auto& verts = bevelMesh->vertices;
    auto& normals = bevelMesh->normals;
    auto& uv = bevelMesh->uv;
    auto& tris = bevelMesh->triangles;
    verts.resize(2 * n);
    normals.resize(2 * n);
    uv.resize(2 * n);
    tris.resize(6 * n);
    for (int i = 0; i < n; ++i) {
        verts[i] = Vec3{poly[i].x, poly[i].y, kWallNear};
        verts[n + i] = Vec3{poly[i].x, poly[i].y, depth};
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const int k = 6 * i;
        tris[k] = i;
        tris[k + 1] = j;
        tris[k + 2] = n + i;
        tris[k + 3] = j;
        tris[k + 4] = n + j;
        tris[k + 5] = n + i;
    }
    for (int k = 0; k < 2 * n; ++k) {
        const Vec3 v = verts[k];
        normals[k] = (kWallLight - v).Normalized();
        const Vec2 a = Vec2{normals[k].x, normals[k].y}.Normalized();
        uv[k] = Vec2{std::fabs(a.y) * v.x + std::fabs(a.x) * v.y, v.z};
    }
    bevelMesh->MarkChanged();
    bevelMesh->RecalculateBounds();
}

void Poly::CleanUp() {
    buildId_ = ++lastBuildId_;
    if (mesh) mesh->Clear();
    if (bevelMesh) bevelMesh->Clear();
    if (auto* r = gameObject()->GetComponent<MeshRenderer>(); r && r->mesh == mesh)
        r->mesh = nullptr;
    if (bevelObject) {
        if (auto* r = bevelObject->GetComponent<MeshRenderer>(); r && r->mesh == bevelMesh)
            r->mesh = nullptr;
        if (engine::Scene* s = bevelObject->scene()) s->Destroy(bevelObject);
        bevelObject = nullptr;
    }
    mesh.reset();
    bevelMesh.reset();
}

namespace {
void SaveMesh(const engine::MeshPtr& mesh, Poly::Built::MeshData* out) {
    if (!mesh) {
        *out = {};
        return;
    }
    out->vertices = mesh->vertices;
    out->normals = mesh->normals;
    out->uv = mesh->uv;
    out->triangles = mesh->triangles;
}
void RestoreMesh(const Poly::Built::MeshData& data, const engine::MeshPtr& mesh) {
    if (!mesh) return;
    mesh->Clear();
    mesh->vertices = data.vertices;
    mesh->normals = data.normals;
    mesh->uv = data.uv;
    mesh->triangles = data.triangles;
    mesh->MarkChanged();
    mesh->RecalculateBounds();
}
}  // namespace

void Poly::SaveBuilt(Built* out) const {
    out->id = buildId_;
    out->path = path;
    out->area = area;
    out->size = size;
    out->facesPending = facesPending_;
    out->colliderTriangles = colliderTriangles_;
    if (collider_)
        collider_->SaveShape(&out->collider);
    else
        out->collider = {};
    SaveMesh(mesh, &out->face);
    SaveMesh(bevelMesh, &out->wall);
}

void Poly::RestoreBuilt(const Built& built) {
    buildId_ = built.id;
    path = built.path;
    area = built.area;
    size = built.size;
    facesPending_ = built.facesPending;
    colliderTriangles_ = built.colliderTriangles;
    if (collider_) collider_->RestoreShape(built.collider);
    RestoreMesh(built.face, mesh);
    RestoreMesh(built.wall, bevelMesh);
}

}  // namespace Zandor

namespace {
// One material per kind shared by every piece, so the sand batches into few draw calls.
engine::MaterialPtr SharedMaterial(engine::ShaderKind kind) {
    static const engine::MaterialPtr face =
        std::make_shared<engine::Material>("SandFace", engine::ShaderKind::SandFace);
    static const engine::MaterialPtr wall =
        std::make_shared<engine::Material>("SandWall", engine::ShaderKind::SandWall);
    return kind == engine::ShaderKind::SandFace ? face : wall;
}
}  // namespace

engine::GameObject* BuildPolyObject(engine::Scene& scene) {
    using Zandor::Poly;
    scene.physics().SetLayerName(Poly::kSoilLayer, "soil");
    engine::GameObject* obj = scene.CreateObject("Poly");
    obj->SetLayer(Poly::kSoilLayer);
    obj->SetTag("soil");
    auto* face = obj->AddComponent<MeshRenderer>();
    face->batchStatic = true;
    face->SetMaterial(SharedMaterial(engine::ShaderKind::SandFace));
    obj->AddComponent<engine::PolygonCollider2D>();

    engine::GameObject* bevel = scene.CreateObject("Bevel", obj->transform());
    bevel->SetLayer(Poly::kSoilLayer);
    auto* wall = bevel->AddComponent<MeshRenderer>();
    wall->batchStatic = true;
    wall->SetMaterial(SharedMaterial(engine::ShaderKind::SandWall));

    obj->AddComponent<Poly>()->bevelObject = bevel;
    return obj;
}
