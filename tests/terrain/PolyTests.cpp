#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "terrain/Poly.h"
#include "terrain/Triangulator.h"
#include "tests/terrain/TerrainFixture.h"

using ClipperLib::Path;
using engine::Vec2;
using engine::Vec3;
using Zandor::Poly;

namespace {

class PolyTest : public terrain_test::TerrainScene {};

void ExpectVec(Vec3 got, Vec3 expected, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, expected.x, tol);
    EXPECT_NEAR(got.y, expected.y, tol);
    EXPECT_NEAR(got.z, expected.z, tol);
}

TEST_F(PolyTest, CreateMeshAtMakesTheGridSquare) {
    struct Case {
        int vx, vy;
        Path outline;
    };
    const Case cases[] = {
        {3, 5, {{1200, 2000}, {1600, 2000}, {1600, 2400}, {1200, 2400}}},
        {0, 0, {{0, 0}, {400, 0}, {400, 400}, {0, 400}}},
        {9, 21, {{3600, 8400}, {4000, 8400}, {4000, 8800}, {3600, 8800}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vx << "," << c.vy);
        Poly* p = MakePiece(c.vx, c.vy);
        EXPECT_EQ(p->path, c.outline);
        EXPECT_FLOAT_EQ(p->area, 16.0f);
        EXPECT_EQ(p->px, c.vx);
        EXPECT_EQ(p->py, c.vy);
        EXPECT_EQ(p->mesh->name(), "Mesh");
        EXPECT_EQ(p->gameObject()->layer(), 8);
        EXPECT_EQ(p->gameObject()->tag(), "soil");
    }
}

TEST_F(PolyTest, FaceMeshFollowsTheOutline) {
    Poly* p = MakePiece(3, 5);
    const engine::Mesh& m = *p->mesh;
    ASSERT_EQ(m.vertices.size(), 4u);
    // Each corner reaches 0.03 past both of its edges, so neighbours overlap without cracks.
    const float b = 0.03f;
    const Vec3 corners[4] = {
        {12 - b, 20 - b, 0}, {16 + b, 20 - b, 0}, {16 + b, 24 + b, 0}, {12 - b, 24 + b, 0}};
    for (int i = 0; i < 4; ++i) ExpectVec(m.vertices[i], corners[i]);
    for (Vec3 n : m.normals) ExpectVec(n, Vec3{0, 0, -1});
    std::vector<Vec2> world;  // the outline's own triangulation
    for (const auto& q : p->path) world.push_back(Vec2{q.X * 0.01f, q.Y * 0.01f});
    EXPECT_EQ(m.triangles, Triangulator(world).Triangulate());
    ExpectVec(m.boundsMin(), Vec3{12 - b, 20 - b, 0});
    ExpectVec(m.boundsMax(), Vec3{16 + b, 24 + b, 0});
    EXPECT_EQ(p->gameObject()->GetComponent<engine::MeshRenderer>()->mesh, p->mesh);
}

TEST_F(PolyTest, TextureTileIsFixedByTheFirstBuild) {
    // The template builds cell (0, 0) first, so every piece tiles its texture every 4 units.
    Poly* p = MakePiece(0, 0);
    EXPECT_FLOAT_EQ(p->size, 4.0f);
    const auto& uv = p->mesh->uv;
    EXPECT_FLOAT_EQ(uv[0].x, 0.5f);
    EXPECT_FLOAT_EQ(uv[0].y, 0.5f);
    EXPECT_FLOAT_EQ(uv[2].x, 1.5f);
    EXPECT_FLOAT_EQ(uv[2].y, 1.5f);
    p->UpdateMesh(Path{{1200, 2000}, {1600, 2000}, {1600, 2400}, {1200, 2400}});
    EXPECT_FLOAT_EQ(p->size, 4.0f);
    EXPECT_FLOAT_EQ(p->mesh->uv[0].x, 3.5f);
    EXPECT_FLOAT_EQ(p->mesh->uv[0].y, 5.5f);
    for (engine::GameObject* o : {p->gameObject(), p->bevelObject})
        EXPECT_EQ(o->GetComponent<engine::MeshRenderer>()->material()->GetTexture("_MainTex"),
                  host.texture);
}

TEST_F(PolyTest, FirstBuildAwayFromTheOriginGivesALargerTile) {
    // The tile box always holds the origin: a first build at (12..16, 20..24) spans 24.
    TemplateRegistry::Register("PolyAt35", [](engine::Scene& s) {
        engine::GameObject* o = BuildPolyObject(s);
        Poly* p = o->GetComponent<Poly>();
        p->px = 3;
        p->py = 5;
        return o;
    });
    Poly* p = Instantiate(*TemplateRegistry::Find("PolyAt35"))->GetComponent<Poly>();
    EXPECT_FLOAT_EQ(p->size, 24.0f);
    EXPECT_FLOAT_EQ(p->mesh->uv[0].x, (12.0f + 12.0f) / 24.0f);
}

TEST_F(PolyTest, ClockwiseOutlineStillTriangulates) {
    Poly* p = MakePiece(0, 0);
    const Path cw{{0, 0}, {0, 400}, {400, 400}, {400, 0}};
    EXPECT_TRUE(p->UpdateMesh(cw));
    EXPECT_FLOAT_EQ(p->area, -16.0f);
    EXPECT_EQ(p->mesh->triangles.size(), 6u);
    EXPECT_EQ(p->path, cw);
}

TEST_F(PolyTest, SideWallRingsAndTriangles) {
    Poly* p = MakePiece(0, 0);
    const engine::Mesh& b = *p->bevelMesh;
    ASSERT_EQ(b.vertices.size(), 8u);
    ASSERT_EQ(b.triangles.size(), 24u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(b.vertices[i].z, 0.02f);
        EXPECT_FLOAT_EQ(b.vertices[4 + i].z, 7.0f);
        EXPECT_EQ(b.vertices[i].x, b.vertices[4 + i].x);
        EXPECT_EQ(b.vertices[i].y, b.vertices[4 + i].y);
    }
    const std::vector<int> lastEdge(b.triangles.begin() + 18, b.triangles.end());
    EXPECT_EQ(lastEdge, (std::vector<int>{3, 0, 7, 0, 4, 7}));
    const std::vector<int> firstEdge(b.triangles.begin(), b.triangles.begin() + 6);
    EXPECT_EQ(firstEdge, (std::vector<int>{0, 1, 4, 1, 5, 4}));
    EXPECT_EQ(p->bevelObject->GetComponent<engine::MeshRenderer>()->mesh, p->bevelMesh);
}

TEST_F(PolyTest, SideWallFacesTheLightPoint) {
    // A diamond around (20, 70): each corner's normal points straight at the light in x-y,
    // so its texture u is x (top, bottom corners) or y (left, right corners).
    Poly* p = MakePiece(0, 0);
    p->UpdateMesh(Path{{2000, 6000}, {3000, 7000}, {2000, 8000}, {1000, 7000}});
    const engine::Mesh& b = *p->bevelMesh;
    const float expectedU[4] = {20, 70, 20, 70};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const Vec3 v = b.vertices[k];
        const Vec3 toLight = Vec3{20, 70, 24} - v;
        ExpectVec(b.normals[k], toLight / toLight.Length());
        EXPECT_NEAR(b.uv[k].x, expectedU[k % 4], 1e-4f);
        EXPECT_FLOAT_EQ(b.uv[k].y, v.z);
    }
}

TEST_F(PolyTest, ColliderIsTheOutlineAndSolid) {
    Poly* p = MakePiece(2, 3);
    auto* col = p->gameObject()->GetComponent<engine::PolygonCollider2D>();
    ASSERT_EQ(col->pathCount(), 1);
    ASSERT_EQ(col->GetPath(0).size(), 4u);
    EXPECT_FLOAT_EQ(col->GetPath(0)[2].x, 12.0f);
    EXPECT_FLOAT_EQ(col->GetPath(0)[2].y, 16.0f);
    // A circle wholly inside the piece finds it; one beside it does not.
    EXPECT_EQ(PiecesAt({10, 14}, 0.5f).size(), 1u);
    EXPECT_TRUE(PiecesAt({14, 14}, 0.5f).empty());
}

// A piece bitten by a finger has a corner every 0.55 units along the bite; its collider may
// leave out the corners that barely turn, and must then stay within 0.06 of the outline, keep
// its area and need fewer convex parts than the full outline would.
TEST_F(PolyTest, ColliderOfABittenPieceSkipsCornersThatBarelyTurn) {
    Path bitten;  // a 4 x 4 square with a radius-1.5 bite out of its top edge
    bitten.push_back({0, 0});
    bitten.push_back({400, 0});
    bitten.push_back({400, 400});
    const int n = 17;               // the finger capsule's corners per half circle
    for (int i = 0; i <= n; ++i) {  // the bite, from its right end to its left
        const double t = 3.14159265358979 * i / n;
        bitten.push_back({static_cast<ClipperLib::cInt>(200 + 150 * std::cos(t)),
                          static_cast<ClipperLib::cInt>(400 - 150 * std::sin(t))});
    }
    bitten.push_back({0, 400});
    Poly* p = MakePiece(0, 0);
    ASSERT_TRUE(p->UpdateMesh(bitten));
    auto* col = p->gameObject()->GetComponent<engine::PolygonCollider2D>();
    const std::vector<Vec2>& kept = col->GetPath(0);
    EXPECT_LT(kept.size(), bitten.size());
    EXPECT_GE(kept.size(), bitten.size() / 2);
    for (Vec2 k : kept) {  // every corner kept is one of the outline's
        bool found = false;
        for (const auto& q : bitten)
            found = found ||
                    (std::fabs(k.x - q.X * 0.01f) < 1e-4f && std::fabs(k.y - q.Y * 0.01f) < 1e-4f);
        EXPECT_TRUE(found) << k.x << "," << k.y;
    }
    for (const auto& q : bitten) {  // and every corner left out lies near the kept outline
        const Vec2 w{q.X * 0.01f, q.Y * 0.01f};
        float nearest = 1e9f;
        for (size_t i = 0; i < kept.size(); ++i) {
            const Vec2 a = kept[i], b = kept[(i + 1) % kept.size()], d = b - a;
            const float u = std::clamp(
                ((w - a).x * d.x + (w - a).y * d.y) / (d.x * d.x + d.y * d.y), 0.0f, 1.0f);
            nearest = std::min(nearest, (a + d * u - w).Length());
        }
        EXPECT_LE(nearest, 0.061f) << w.x << "," << w.y;
    }
    // At most the bite's length times the distance a corner may be off.
    EXPECT_NEAR(std::fabs(Triangulator(kept).Area()), p->area, 3.1416f * 1.5f * 0.06f);
    // The same outline given whole to a collider, one cell to the right.
    Poly* full = MakePiece(1, 0);
    auto* fullCol = full->gameObject()->GetComponent<engine::PolygonCollider2D>();
    std::vector<Vec2> all;
    for (const auto& q : bitten) all.push_back(Vec2{q.X * 0.01f + 4, q.Y * 0.01f});
    fullCol->SetPath(0, all);
    EXPECT_LT(col->fixtureCount(), fullCol->fixtureCount());
    // Solid all through: a circle inside the piece below the bite finds it.
    EXPECT_EQ(PiecesAt({2.0f, 0.5f}, 0.3f).size(), 1u);
}

// A sliver thinner than the tolerance would lose its collider if every corner that close to
// another were left out: it keeps its own outline, and stays solid.
TEST_F(PolyTest, ColliderKeepsTheOutlineOfASliver) {
    // A thin sliver 0.04 units high: its middle corners are within 0.06 of the base.
    const Path sliver{{0, 0}, {200, 0}, {400, 0}, {400, 4}, {200, 4}, {0, 4}};
    Poly* p = MakePiece(0, 0);
    ASSERT_TRUE(p->UpdateMesh(sliver));
    auto* col = p->gameObject()->GetComponent<engine::PolygonCollider2D>();
    const std::vector<Vec2>& kept = col->GetPath(0);
    ASSERT_GE(kept.size(), 3u);
    EXPECT_NEAR(std::fabs(Triangulator(kept).Area()), p->area, 1e-4f);
}

TEST_F(PolyTest, BallPushedIntoSandIsPushedOut) {
    MakePiece(0, 0);
    scene.physics().SetGravity({0, 0});
    engine::GameObject* ball = scene.CreateObject("Ball");
    ball->transform()->SetPosition({2.0f, 3.7f, 2.0f});
    auto* rb = ball->AddComponent<engine::Rigidbody2D>();
    ball->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    for (int i = 0; i < 100; ++i) scene.StepFixed();
    EXPECT_GT(rb->position().y, 4.4f);
}

TEST_F(PolyTest, DegenerateOutlinesBuildWithoutTriangles) {
    Poly* p = MakePiece(0, 0);
    const Path outlines[] = {{}, {{5, 5}}, {{5, 5}, {300, 300}}, {{0, 0}, {100, 100}, {200, 200}}};
    for (const Path& o : outlines) {
        EXPECT_TRUE(p->UpdateMesh(o));
        EXPECT_EQ(p->area, 0.0f);
        EXPECT_TRUE(p->mesh->triangles.empty());
        EXPECT_EQ(p->bevelMesh->vertices.size(), 2 * o.size());
        EXPECT_TRUE(p->colliderTriangles().empty());
    }
    EXPECT_TRUE(PiecesAt({0.5f, 0.5f}, 0.3f).empty());
}

TEST_F(PolyTest, CleanUpReleasesMeshesAndTheSideWall) {
    Poly* p = MakePiece(0, 0);
    engine::GameObject* bevel = p->bevelObject;
    auto* faceRenderer = p->gameObject()->GetComponent<engine::MeshRenderer>();
    auto* wallRenderer = bevel->GetComponent<engine::MeshRenderer>();
    p->CleanUp();
    EXPECT_EQ(p->mesh, nullptr);
    EXPECT_EQ(p->bevelMesh, nullptr);
    EXPECT_EQ(p->bevelObject, nullptr);
    EXPECT_EQ(faceRenderer->mesh, nullptr);
    EXPECT_EQ(wallRenderer->mesh, nullptr);
    EXPECT_TRUE(bevel->destroyed());
    scene.FlushDestroyed();
    EXPECT_EQ(scene.Find("Soil/Poly/Bevel"), nullptr);
}

}  // namespace

namespace {

// A piece started in place (as the level builder and the cut now make them) must be the piece
// that a first build at cell (0, 0) followed by a reshape gives.
class PolyStartTest : public terrain_test::TerrainScene {
  protected:
    Poly* Started(const std::function<void(Poly*)>& setup) {
        engine::GameObject* o =
            InstantiateWith(*prefabs.getPrefab("Poly"),
                            [&](engine::GameObject* g) { setup(g->GetComponent<Poly>()); });
        o->transform()->SetParent(host.soil, true);
        host.levelObjects.push_back(o);
        return o->GetComponent<Poly>();
    }
    void ExpectSame(const Poly& a, const Poly& b) const {
        EXPECT_EQ(a.path, b.path);
        EXPECT_FLOAT_EQ(a.area, b.area);
        EXPECT_FLOAT_EQ(a.size, b.size);
        EXPECT_EQ(a.px, b.px);
        EXPECT_EQ(a.py, b.py);
        EXPECT_EQ(a.mesh->vertices, b.mesh->vertices);
        EXPECT_EQ(a.mesh->uv, b.mesh->uv);
        EXPECT_EQ(a.mesh->triangles, b.mesh->triangles);
        EXPECT_EQ(a.bevelMesh->vertices, b.bevelMesh->vertices);
        EXPECT_EQ(a.bevelMesh->uv, b.bevelMesh->uv);
        EXPECT_EQ(a.colliderTriangles(), b.colliderTriangles());
        const auto* ca = a.gameObject()->GetComponent<engine::PolygonCollider2D>();
        const auto* cb = b.gameObject()->GetComponent<engine::PolygonCollider2D>();
        ASSERT_TRUE(ca && cb);
        EXPECT_EQ(ca->fixtureCount(), cb->fixtureCount());
        EXPECT_GT(ca->fixtureCount(), 0);
        for (const engine::GameObject* o : {a.gameObject(), a.bevelObject})
            EXPECT_EQ(o->GetComponent<engine::MeshRenderer>()->material()->GetTexture("_MainTex"),
                      host.texture);
    }
};

TEST_F(PolyStartTest, StartedAtACellIsTheCellBuiltAfterTheOrigin) {
    for (const auto& cell : {std::pair{3, 5}, std::pair{0, 0}, std::pair{9, 19}}) {
        // Named copies: clang before 16 cannot capture structured bindings.
        const int vx = cell.first, vy = cell.second;
        SCOPED_TRACE(testing::Message() << vx << "," << vy);
        const Poly* old = MakePiece(vx, vy);
        const Poly* now = Started([&](Poly* p) { p->StartAt(vx, vy, host.texture); });
        ExpectSame(*now, *old);
    }
}

TEST_F(PolyStartTest, StartedAsAnOutlineIsTheOriginSquareReshaped) {
    // An L-shaped remainder away from the origin, as a cut leaves behind.
    const Path outline{{1200, 2000}, {2000, 2000}, {2000, 2400},
                       {1600, 2400}, {1600, 2800}, {1200, 2800}};
    Poly* old = MakePiece(0, 0);
    old->UpdateMesh(outline);
    const Poly* now = Started([&](Poly* p) { p->StartAs(outline); });
    ExpectSame(*now, *old);
}

}  // namespace
