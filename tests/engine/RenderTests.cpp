// The GLES 3 backend drawn headless through SDL's offscreen driver and checked by image
// statistics: colours where things stand, never pixel-exact images. Every frame drawn here is
// also written to the build folder (render_*.png) for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameImage.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLResources.h"
#include "engine/render/Primitives.h"
#include "engine/render/Render.h"
#include "engine/render/Screenshot.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"

using namespace engine;

namespace {

// SetUp gives this layer the name "hidden", and HiddenLayerIsNotDrawn expects objects on it to
// stay undrawn without any change to the camera's culling mask.
constexpr int kHiddenLayer = 13;
const Color kSky{1, 0, 1, 1};  // clear colour: magenta shows wherever nothing was drawn

// Builds grainy sand from a generator with a fixed seed, so each run gets the same pixels; the
// unsigned arithmetic wraps by definition. One factor v between 0.88 and 1 scales all three
// colours, so the brightness varies and the hue holds. For the first pixel the masked bits are
// 108, v is about 0.931 and the bytes are 219, 184 and 122.
TexturePtr SandTexture() {
    const int n = 64;
    std::vector<unsigned char> px(n * n * 4);
    unsigned s = 7;
    for (int i = 0; i < n * n; ++i) {
        s = s * 1103515245u + 12345u;
        const float v = 0.88f + 0.12f * static_cast<float>((s >> 16) & 255) / 255.0f;
        px[i * 4 + 0] = static_cast<unsigned char>(236 * v);
        px[i * 4 + 1] = static_cast<unsigned char>(198 * v);
        px[i * 4 + 2] = static_cast<unsigned char>(132 * v);
        px[i * 4 + 3] = 255;
    }
    return std::make_shared<Texture>(n, n, std::move(px), "test_sand");
}

MaterialPtr Mat(ShaderKind kind, Color c = Color{1, 1, 1, 1}) {
    auto m = std::make_shared<Material>("test", kind);
    m->SetColor("_Color", c);
    return m;
}

// A sand piece as the terrain builds it: a flat face at z = 0 and a side wall from 0.02 to 7
// whose normals point at (20, 70, 24). The outline must be convex (a fan triangulates it).
struct Piece {
    // Created and destroyed through the scene; a Piece does not own it.
    GameObject* object;
    // Shared with the renderers, so refilling these meshes changes what is drawn without touching
    // a component.
    MeshPtr face, wall;
};

// Fills both meshes from one outline. Clearing them first lets the same function build a new piece
// and reshape an existing one, as CutAndRemovedPiecesAreRedrawn does.
void BuildPieceMeshes(const std::vector<Vec2>& outline, Mesh& face, Mesh& wall) {
    face.Clear();
    wall.Clear();
    for (Vec2 p : outline) {
        face.vertices.push_back(Vec3{p.x, p.y, 0});
        face.normals.push_back(Vec3{0, 0, -1});
        // One texture repeat spans four units: x = 2 gives u = 1 and x = 6 gives u = 2.
        face.uv.push_back(Vec2{(p.x + 2) / 4, (p.y + 2) / 4});
    }
    // Four points give the triangles 0, 1, 2 and 0, 2, 3; fewer than three points give none.
    for (int i = 1; i + 1 < static_cast<int>(outline.size()); ++i)
        face.triangles.insert(face.triangles.end(), {0, i, i + 1});
    const int n = static_cast<int>(outline.size());
    // The near ring takes indices 0 to n - 1 and the far ring n to 2n - 1, so vertex n + i lies
    // straight behind vertex i. The triangles below depend on this layout.
    for (float z : {0.02f, 7.0f})
        for (Vec2 p : outline) wall.vertices.push_back(Vec3{p.x, p.y, z});
    for (int i = 0; i < n; ++i) {
        // The remainder closes the ring. With n = 4 and i = 3, j is 0 and the last side gets the
        // triangles 3, 0, 7 and 0, 4, 7.
        const int j = (i + 1) % n;
        wall.triangles.insert(wall.triangles.end(), {i, j, n + i, j, n + j, n + i});
    }
    for (const Vec3& v : wall.vertices) {
        const Vec3 d = (Vec3{20, 70, 24} - v).Normalized();
        // The direction to the light point, flattened to the plane, weights x and y in the texture
        // coordinate. Straight below that point, at x = 20, it is (0, 1), so u follows x alone; v
        // is the depth.
        const Vec2 a = Vec2{d.x, d.y}.Normalized();
        wall.normals.push_back(d);
        wall.uv.push_back(Vec2{std::fabs(a.y) * v.x + std::fabs(a.x) * v.y, v.z});
    }
    face.RecalculateBounds();
    wall.RecalculateBounds();
}

Piece AddPiece(Scene& scene, const std::vector<Vec2>& outline, MaterialPtr face, MaterialPtr wall) {
    Piece p{scene.CreateObject("Poly"), std::make_shared<Mesh>("Mesh"),
            std::make_shared<Mesh>("Bevel")};
    BuildPieceMeshes(outline, *p.face, *p.wall);
    auto* fr = p.object->AddComponent<MeshRenderer>();
    fr->mesh = p.face;
    fr->SetMaterial(std::move(face));
    fr->batchStatic = true;
    // The wall hangs under the face's object, and the test that removes a piece destroys that
    // parent alone.
    GameObject* bevel = scene.CreateObject("Bevel", p.object->transform());
    auto* wr = bevel->AddComponent<MeshRenderer>();
    wr->mesh = p.wall;
    wr->SetMaterial(std::move(wall));
    wr->batchStatic = true;
    return p;
}

// The lower-left corner comes first, and the cut test finds its pieces by reading vertices[0], so
// keep this order.
std::vector<Vec2> Square(float x, float y, float s = 4) {
    return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
}

GameObject* AddBall(Scene& scene, Vec3 pos, Color c, float radius = 1.4f) {
    GameObject* b = scene.CreateObject("Ball");
    b->transform()->SetPosition(pos);
    auto* r = b->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Sphere(radius);
    r->SetMaterial(Mat(ShaderKind::Sphere, c));
    return b;
}

// Keeps one window and renderer for a whole suite and builds a new scene, camera and light for
// each test. A test adds its objects, calls Draw and then samples the returned image at places
// found through ToScreen.
class GLRenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        WindowOptions o;
        o.width = 360;
        o.height = 640;
        o.offscreen = true;
        window_ = Window::Create(o).release();
        // A null renderer_ is the one sign of failure that SetUp looks at. Failing here leaves it
        // null, and a failed Init below sets it back to null.
        if (!window_) return;
        renderer_ = CreateGLRenderer().release();
        if (!renderer_->Init(window_->width(), window_->height())) {
            delete renderer_;
            renderer_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        // The renderer was initialised for the window, so it goes first. Deleting null is
        // harmless, which covers a failed setup.
        delete renderer_;
        renderer_ = nullptr;
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        // The skip returns from SetUp and the test body does not run, so nothing below is reached
        // with a null renderer. TearDown still runs and resets an empty pointer.
        if (!renderer_)
            GTEST_SKIP() << "no OpenGL ES 3 context (SDL offscreen driver or a display needed)";
        Time::Reset();
        Screen::SetSize(window_->width(), window_->height());
        // The renderer outlives each test, so a pass installed by an earlier one would still be
        // drawn.
        renderer_->SetInterfacePass(nullptr);
        scene_ = std::make_unique<Scene>();
        scene_->physics().SetLayerName(kHiddenLayer, "hidden");
        AddCamera();
        GameObject* light = scene_->CreateObject("Light");
        light->AddComponent<Light>()->color = Color{1, 0.97f, 0.92f, 1};
    }
    void TearDown() override { scene_.reset(); }

    // Placed as the game fits its camera: 40 units fill the width, y = 0 on the bottom edge.
    void AddCamera() {
        GameObject* o = scene_->CreateObject("Main Camera");
        camera = o->AddComponent<Camera>();
        camera->backgroundColor = kSky;
        const float aspect =
            std::min(static_cast<float>(Screen::width()) / Screen::height(), 0.5625f);
        const float t = 1.0f / 2.25f;
        // For 360 x 640 the aspect is 0.5625, so 40 units of width need 71.1 of height, and with t
        // = 0.444 the distance is 80. The camera's height of 80 / 2.25 = 35.6 is half the visible
        // height, which puts y = 0 on the bottom edge.
        const float d = 40.0f / aspect / (2 * t);
        camera->fieldOfView = 2 * std::atan(t) * kRadToDeg;
        o->transform()->SetPosition(Vec3{20, d / 2.25f, -d});
        Camera::SetMain(camera);
    }
    void AddGradient(Color top, Color bottom) {
        auto* r = scene_->CreateObject("Gradient")->AddComponent<MeshRenderer>();
        // The quad measures one unit and is neither placed nor scaled, yet
        // GradientFillsTheBackground expects it over the whole frame, so the covering must come
        // from how ShaderKind::Gradient is drawn.
        r->mesh = Primitives::Quad(1, 1);
        auto m = Mat(ShaderKind::Gradient);
        m->SetColor("_TopColor", top);
        m->SetColor("_BottomColor", bottom);
        r->SetMaterial(m);
    }
    // The whole field as 4 x 4 pieces, except the squares `dug` says.
    std::vector<Piece> AddSand(const std::function<bool(int, int)>& dug, bool materialPerPiece) {
        // The texture's mean is taken before anything is drawn because IsSand compares against it.
        sandTexture = SandTexture();
        sandMean = MeanOf(*sandTexture);
        auto face = Mat(ShaderKind::SandFace), wall = Mat(ShaderKind::SandWall);
        face->SetTexture("_MainTex", sandTexture);
        wall->SetTexture("_MainTex", sandTexture);
        std::vector<Piece> pieces;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 10; ++x)
                if (!dug(x, y))
                    pieces.push_back(AddPiece(*scene_, Square(x * 4.0f, y * 4.0f),
                                              materialPerPiece ? face->Clone() : face,
                                              materialPerPiece ? wall->Clone() : wall));
        return pieces;
    }
    static Color MeanOf(const Texture& t) {
        Color sum{0, 0, 0, 0};
        const auto& px = t.pixels();
        for (size_t i = 0; i < px.size(); i += 4)
            sum += Color::FromBytes(px[i], px[i + 1], px[i + 2], 255);
        return sum / static_cast<float>(px.size() / 4);
    }
    FrameImage Draw(const std::string& name) {
        // One tick of a sixtieth of a second runs before each image, so changes made between two
        // Draw calls pass through the scene's update first. Drawing again under the same name
        // overwrites the earlier PNG.
        scene_->Tick(1.0f / 60.0f);
        renderer_->Render(*scene_);
        FrameImage f = FrameImage::Read(*renderer_);
        SavePNG(std::string(ZANDOR_BINARY_DIR) + "/render_" + name + ".png", f.rgba, f.width,
                f.height);
        return f;
    }
    Vec2 ToScreen(Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return Vec2{s.x, s.y};
    }
    // The tolerance leaves room for the grain and some shading: the texture's red runs from 207 to
    // 236 out of 255, about 0.06 to either side of the mean.
    bool IsSand(Color c) const { return ColorsNear(c, sandMean, 0.16f); }
    // Mean colour of the few pixels around the image of a world point.
    Color MeanAt(const FrameImage& f, Vec3 world, int r = 2) const {
        const Vec2 s = ToScreen(world);
        // Screen y counts up from the bottom and image rows count down from the top: in an image
        // 640 high, y = 100 is row 539.
        const int x = static_cast<int>(s.x), y = f.height - 1 - static_cast<int>(s.y);
        return f.Mean(x - r, y - r, x + r + 1, y + r + 1);
    }

    static Window* window_;
    static Renderer* renderer_;
    std::unique_ptr<Scene> scene_;
    Camera* camera = nullptr;
    TexturePtr sandTexture;
    Color sandMean{-1, -1, -1, 1};  // matches nothing until sand is added
};

Window* GLRenderTest::window_ = nullptr;
Renderer* GLRenderTest::renderer_ = nullptr;

// The colour tests ask for a lead over the other channels and not for exact values, since shading
// and shine shift them. Sand averages about 0.87 red and 0.73 green, so it misses the 0.2 lead and
// does not pass as red.
bool Reddish(Color c) {
    return c.r > 0.45f && c.r > c.g + 0.2f && c.r > c.b + 0.2f;
}
bool Greenish(Color c) {
    return c.g > 0.4f && c.g > c.r + 0.15f && c.g > c.b + 0.15f;
}
bool Bluish(Color c) {
    return c.b > 0.45f && c.b > c.r + 0.2f && c.b > c.g + 0.05f;
}

TEST_F(GLRenderTest, LevelSceneShowsSandBallsAndNoHoles) {
    AddGradient(Color{0.45f, 0.7f, 0.95f, 1}, Color{0.95f, 0.8f, 0.65f, 1});
    // Three holes with a ball in each (square centres), and a channel down the middle.
    const Vec3 balls[3] = {{10, 58, 2}, {30, 34, 2}, {18, 10, 2}};
    // A ball's square comes from dividing by 4 and dropping the fraction: (10, 58) lies in square
    // (2, 14). The ball at (18, 10) lies in (4, 2), just below the channel.
    auto dug = [&](int x, int y) {
        for (const Vec3& b : balls)
            if (x == static_cast<int>(b.x / 4) && y == static_cast<int>(b.y / 4)) return true;
        return x == 4 && y >= 3 && y <= 14;
    };
    AddSand(dug, false);
    AddBall(*scene_, balls[0], Color{0.95f, 0.15f, 0.2f, 1});
    AddBall(*scene_, balls[1], Color{0.2f, 0.8f, 0.3f, 1});
    AddBall(*scene_, balls[2], Color{0.2f, 0.4f, 0.95f, 1});
    const FrameImage f = Draw("level");
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.width, Screen::width());
    EXPECT_EQ(f.height, Screen::height());

    // The sand's colour dominates the sand: sample the middle of every untouched square.
    int sandy = 0, samples = 0;
    // Rows 0 to 16 reach y = 68 and lie fully in view; the frame ends near 71, inside row 17.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 10; ++x) {
            if (dug(x, y) || dug(x - 1, y) || dug(x + 1, y) || dug(x, y - 1) || dug(x, y + 1))
                continue;
            ++samples;
            sandy += IsSand(f.AtScreen(ToScreen(Vec3{x * 4.0f + 2, y * 4.0f + 2, 0}))) ? 1 : 0;
        }
    // Of the 170 squares 50 are dug or share a side with a dug one, which leaves 120 samples, of
    // which 114 must look like sand. The guard stops a wider dug pattern from emptying the check.
    ASSERT_GT(samples, 100);
    EXPECT_GE(sandy, samples * 95 / 100) << sandy << " of " << samples;

    // Each ball's colour at its place.
    EXPECT_TRUE(Reddish(MeanAt(f, balls[0])));
    EXPECT_TRUE(Greenish(MeanAt(f, balls[1])));
    EXPECT_TRUE(Bluish(MeanAt(f, balls[2])));

    // Nothing black, nothing left undrawn.
    EXPECT_LT(f.Fraction([](Color c) { return Luma(c) < 0.06f; }), 0.01f);
    EXPECT_LT(f.Fraction([](Color c) { return ColorsNear(c, kSky, 0.05f); }), 0.001f);
}

struct BatchCase {
    // Goes into both the image file's name and the test's name, so it is limited to letters,
    // digits and underscores, as gtest requires.
    const char* name;
    bool materialPerPiece;
};

class SandBatchTest : public GLRenderTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(SandBatchTest, TwoHundredPiecesTakeAFewDrawCalls) {
    const std::vector<Piece> pieces =
        AddSand([](int, int) { return false; }, GetParam().materialPerPiece);
    ASSERT_EQ(pieces.size(), 200u);
    const FrameImage f = Draw(std::string("batch_") + GetParam().name);
    // Each piece has a face and a wall, so 400 renderers must fit into three calls. With
    // material_per_piece that works only if separate materials with equal properties can share a
    // draw.
    EXPECT_LE(renderer_->drawCallsLastFrame(), 3);
    EXPECT_GT(f.Fraction([&](Color c) { return IsSand(c); }), 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Render, SandBatchTest,
                         ::testing::Values(BatchCase{"shared_material", false},
                                           BatchCase{"material_per_piece", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GLRenderTest, CutAndRemovedPiecesAreRedrawn) {
    std::vector<Piece> pieces = AddSand([](int, int) { return false; }, false);
    const Vec2 cut = ToScreen(Vec3{23, 23, 0});       // inside the piece at (20, 20)
    const Vec2 removed = ToScreen(Vec3{6, 7.5f, 0});  // inside the piece at (4, 4)
    // Drawing once before the change matters: anything the renderer keeps from this frame must be
    // renewed for the next.
    FrameImage f = Draw("before_cut");
    ASSERT_TRUE(IsSand(f.AtScreen(cut)));
    ASSERT_TRUE(IsSand(f.AtScreen(removed)));
    // A cut leaves the lower-left quarter of one piece; another piece goes away entirely.
    for (Piece& p : pieces) {
        const Vec3 corner = p.face->vertices[0];
        if (corner.x == 20 && corner.y == 20) {
            // The same mesh objects are refilled, again with 4 face vertices and 2 triangles, so
            // the change cannot be noticed from new pointers or sizes.
            BuildPieceMeshes(Square(20, 20, 2), *p.face, *p.wall);
        } else if (corner.x == 4 && corner.y == 4) {
            scene_->Destroy(p.object);
        }
    }
    f = Draw("after_cut");
    EXPECT_FALSE(IsSand(f.AtScreen(cut)));
    EXPECT_FALSE(IsSand(f.AtScreen(removed)));
    EXPECT_TRUE(IsSand(f.AtScreen(ToScreen(Vec3{20.5f, 20.5f, 0}))));  // the part that is left
}

TEST_F(GLRenderTest, HiddenLayerIsNotDrawn) {
    AddSand([](int, int) { return false; }, false);
    // At z = -2 the ball stands between the camera and the sand, so it would cover the sampled
    // point if it were drawn.
    GameObject* ball = AddBall(*scene_, Vec3{20, 30, -2}, Color{0.95f, 0.1f, 0.1f, 1}, 2);
    const Vec2 at = ToScreen(Vec3{20, 30, -2});
    ball->SetLayer(kHiddenLayer);
    EXPECT_TRUE(IsSand(Draw("hidden").AtScreen(at)));
    ball->SetLayer(5);
    EXPECT_TRUE(Reddish(Draw("shown").AtScreen(at)));
    // Clears bit 5 alone, the layer the ball was just seen on, so the sand returns because of the
    // mask and not the layer's name.
    camera->cullingMask = ~(1u << 5);
    EXPECT_TRUE(IsSand(Draw("culled").AtScreen(at)));
}

TEST_F(GLRenderTest, BallShineStaysUpperLeftWhateverItsTurn) {
    GameObject* ball = AddBall(*scene_, Vec3{20, 30, 2}, Color{0.9f, 0.2f, 0.2f, 1}, 3);
    const Vec2 c = ToScreen(Vec3{20, 30, 2});
    // The ball's radius in pixels, measured from its centre to a point 3 units to the right at the
    // same depth.
    const float r = ToScreen(Vec3{23, 30, 2}).x - c.x;
    for (float turn : {0.0f, 90.0f, 180.0f}) {
        ball->transform()->SetLocalEulerAngles(Vec3{0, 0, turn});
        const FrameImage f = Draw("ball");
        Vec2 brightest;
        float best = -1;
        for (float y = -r; y <= r; y += 1)
            for (float x = -r; x <= r; x += 1)
                if (x * x + y * y < r * r * 0.8f) {
                    const float l = Luma(f.AtScreen(c + Vec2{x, y}));
                    if (l > best) best = l, brightest = Vec2{x, y};
                }
        EXPECT_GT(best, 0.85f) << "turn " << turn;  // a real shine, near white
        // Offsets have y upward, so negative x and positive y mean upper left. A shine fixed to
        // the ball's surface would have moved to the lower right at 180 degrees.
        EXPECT_LT(brightest.x, 0) << "turn " << turn;
        EXPECT_GT(brightest.y, 0) << "turn " << turn;
    }
}

TEST_F(GLRenderTest, SideWallsAreLitFromAbove) {
    // A hole low in the field shows its floor (facing up, toward the light point); one high
    // in the field shows its ceiling (facing down).
    AddSand([](int x, int y) { return x == 5 && (y == 2 || y == 16); }, false);
    const FrameImage f = Draw("walls");
    // The hole's floor is the top of the piece below it, at y = 8. Its seven units of depth cover
    // about 20 pixel rows, so a radius of 1 is used to keep the samples on it.
    const Color floor = MeanAt(f, Vec3{22, 8, 1.5f}, 1);
    const Color ceiling = MeanAt(f, Vec3{22, 68, 1.5f}, 1);
    const Color deepFloor = MeanAt(f, Vec3{22, 8, 6.0f}, 1);
    EXPECT_GT(Luma(floor), Luma(ceiling) + 0.1f);
    EXPECT_GT(Luma(floor), Luma(deepFloor) + 0.05f);  // darker toward the back
    // Rules out that the brightness compared above was that of the clear colour.
    EXPECT_FALSE(ColorsNear(floor, kSky, 0.1f));
}

// Side walls that turn their back to the camera are left out of the sand's batch; seen from
// elsewhere they face it, so moving the camera must bring them back.
TEST_F(GLRenderTest, WallsTurnedAwayComeBackWhenTheCameraMoves) {
    // From the middle of the field the hole's left wall faces away; from the right it shows.
    auto dug = [](int x, int y) { return x == 7 && y == 10; };
    AddSand(dug, false);
    const Vec3 aside = camera->transform()->position() + Vec3{20, 0, 0};
    camera->transform()->SetPosition(aside);
    const FrameImage fresh = Draw("walls_aside");
    SetUp();  // the same sand again, first seen from the middle
    AddSand(dug, false);
    const FrameImage middle = Draw("walls_middle");
    camera->transform()->SetPosition(aside);
    const FrameImage moved = Draw("walls_moved");
    ASSERT_EQ(moved.rgba.size(), fresh.rgba.size());
    EXPECT_NE(middle.rgba, fresh.rgba);
    EXPECT_TRUE(moved.rgba == fresh.rgba);
}

// Meshes whose vertices are all white take the programs that leave vertex colours out; a run
// that merges one of them with a coloured mesh must still show the colours.
TEST_F(GLRenderTest, VertexColoursShowBesideWhiteMeshes) {
    auto material = Mat(ShaderKind::Unlit);  // one look: the two quads share a merged draw
    auto addQuad = [&](Vec3 pos, bool red) {
        GameObject* o = scene_->CreateObject("Quad");
        o->transform()->SetPosition(pos);
        o->transform()->SetLocalScale(Vec3{6, 6, 1});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Primitives::Quad(1, 1);
        if (red) r->mesh->colors.assign(r->mesh->vertices.size(), Vec4{1, 0, 0, 1});
        r->mesh->MarkChanged();
        r->SetMaterial(material);
    };
    addQuad(Vec3{10, 40, -1}, true);
    addQuad(Vec3{30, 40, -1}, false);
    const FrameImage both = Draw("vertex_colours");
    EXPECT_TRUE(ColorsNear(MeanAt(both, Vec3{10, 40, -1}), Color{1, 0, 0, 1}, 0.05f));
    EXPECT_TRUE(ColorsNear(MeanAt(both, Vec3{30, 40, -1}), Color{1, 1, 1, 1}, 0.05f));
    // The red one alone, drawn by itself.
    SetUp();
    material = Mat(ShaderKind::Unlit);
    addQuad(Vec3{10, 40, -1}, true);
    const FrameImage alone = Draw("vertex_colours_alone");
    EXPECT_TRUE(ColorsNear(MeanAt(alone, Vec3{10, 40, -1}), Color{1, 0, 0, 1}, 0.05f));
    EXPECT_TRUE(ColorsNear(MeanAt(alone, Vec3{30, 40, -1}), kSky, 0.05f));
}

// Obstacles of one texture whose materials differ in colour and tiling (boards of different
// lengths, a frame and a box) take one draw with the tints in its vertices, and each looks as
// it does drawn by itself.
TEST_F(GLRenderTest, ObstaclesDifferingInColourAndTilingShareADrawAndKeepTheirLook) {
    std::vector<unsigned char> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = &px[(y * 64 + x) * 4];
            p[0] = static_cast<unsigned char>(40 + 3 * x);
            p[1] = static_cast<unsigned char>(60 + 2 * y);
            p[2] = static_cast<unsigned char>((x / 8 + y / 8) % 2 ? 220 : 90);
            p[3] = 255;
        }
    const auto texture = std::make_shared<Texture>(64, 64, std::move(px));
    struct Box {
        Vec3 pos;
        Color color;
        Vec2 tiling, offset;
        bool vertexColours;
    };
    const Box boxes[] = {
        {{8, 40, -1}, {0.77f, 0.56f, 0.34f, 1}, {0.2f, 1}, {0, 0.03f}, false},
        {{20, 40, -1}, {0.46f, 0.32f, 0.19f, 1}, {1, 1}, {0, 0}, false},
        {{32, 40, -1}, {0.35f, 0.78f, 1, 1}, {0.6f, 2}, {0.25f, 0.5f}, true},
    };
    auto add = [&](const Box& b) {
        GameObject* o = scene_->CreateObject("Box");
        o->transform()->SetPosition(b.pos);
        o->transform()->SetLocalEulerAngles(Vec3{20, 30, 10});
        o->transform()->SetLocalScale(Vec3{7, 7, 7});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Primitives::Box({1, 1, 1});
        if (b.vertexColours) r->mesh->colors.assign(r->mesh->vertices.size(), Vec4{1, 0.5f, 1, 1});
        r->mesh->MarkChanged();
        auto m = Mat(ShaderKind::Lit, b.color);
        m->SetTexture("_MainTex", texture);
        m->SetTextureScale(b.tiling);
        m->SetTextureOffset(b.offset);
        r->SetMaterial(m);
    };
    for (const Box& b : boxes) add(b);
    const FrameImage together = Draw("tinted_together");
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
    for (size_t i = 0; i < std::size(boxes); ++i) {
        SetUp();
        add(boxes[i]);
        const FrameImage alone = Draw("tinted_alone_" + std::to_string(i));
        // The box's part of the screen, pixel by pixel, within a step of rounding.
        const Vec2 c = ToScreen(boxes[i].pos);
        int compared = 0;
        for (int y = static_cast<int>(c.y) - 30; y <= static_cast<int>(c.y) + 30; ++y)
            for (int x = static_cast<int>(c.x) - 30; x <= static_cast<int>(c.x) + 30; ++x) {
                const Color a =
                    together.AtScreen(Vec2{static_cast<float>(x), static_cast<float>(y)});
                const Color b = alone.AtScreen(Vec2{static_cast<float>(x), static_cast<float>(y)});
                ASSERT_TRUE(ColorsNear(a, b, 2.5f / 255)) << "box " << i << " at " << x << "," << y;
                compared += !ColorsNear(b, kSky, 0.02f);
            }
        EXPECT_GT(compared, 1500) << "box " << i << " is on screen";
    }
}

// A merged draw is kept from frame to frame while its members stay as they are; a member that
// moves, changes colour or has its mesh changed shows the change in the next frame.
TEST_F(GLRenderTest, AMergedDrawFollowsEveryChangeOfItsMembers) {
    auto red = Mat(ShaderKind::Unlit, Color{1, 0, 0, 1});
    auto blue = Mat(ShaderKind::Unlit, Color{0, 0, 1, 1});
    auto addQuad = [&](Vec3 pos, const MaterialPtr& m) {
        GameObject* o = scene_->CreateObject("Quad");
        o->transform()->SetPosition(pos);
        o->transform()->SetLocalScale(Vec3{6, 6, 1});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Primitives::Quad(1, 1);
        r->SetMaterial(m);
        return r;
    };
    MeshRenderer* a = addQuad(Vec3{10, 40, -1}, red);
    MeshRenderer* b = addQuad(Vec3{30, 40, -1}, red);
    auto near = [&](const FrameImage& f, Vec3 at, Color c) {
        return ColorsNear(MeanAt(f, at), c, 0.05f);
    };
    FrameImage f = Draw("merged_first");
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
    EXPECT_TRUE(near(f, Vec3{10, 40, -1}, Color{1, 0, 0, 1}));
    f = Draw("merged_same");
    EXPECT_TRUE(near(f, Vec3{10, 40, -1}, Color{1, 0, 0, 1}));
    EXPECT_TRUE(near(f, Vec3{30, 40, -1}, Color{1, 0, 0, 1}));

    a->transform()->SetPosition(Vec3{10, 20, -1});
    f = Draw("merged_moved");
    EXPECT_TRUE(near(f, Vec3{10, 20, -1}, Color{1, 0, 0, 1}));
    EXPECT_TRUE(near(f, Vec3{10, 40, -1}, kSky));

    b->SetMaterial(blue);  // one look but for the colour: still one draw
    f = Draw("merged_recoloured");
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
    EXPECT_TRUE(near(f, Vec3{30, 40, -1}, Color{0, 0, 1, 1}));
    EXPECT_TRUE(near(f, Vec3{10, 20, -1}, Color{1, 0, 0, 1}));

    blue->SetColor("_Color", Color{0, 1, 0, 1});
    f = Draw("merged_material_changed");
    EXPECT_TRUE(near(f, Vec3{30, 40, -1}, Color{0, 1, 0, 1}));

    b->mesh->colors.assign(b->mesh->vertices.size(), Vec4{0.5f, 0.5f, 0.5f, 1});
    b->mesh->MarkChanged();
    f = Draw("merged_mesh_changed");
    EXPECT_TRUE(near(f, Vec3{30, 40, -1}, Color{0, 0.5f, 0, 1}));
}

TEST_F(GLRenderTest, GradientFillsTheBackground) {
    const Color top{0.2f, 0.4f, 0.9f, 1}, bottom{0.9f, 0.7f, 0.3f, 1};
    AddGradient(top, bottom);
    const FrameImage f = Draw("gradient");
    // Row 1 is near the top of the image and height - 2 near the bottom, so a gradient drawn
    // upside down fails here.
    EXPECT_TRUE(ColorsNear(f.At(f.width / 2, 1), top, 0.02f));
    EXPECT_TRUE(ColorsNear(f.At(f.width / 2, f.height - 2), bottom, 0.02f));
    EXPECT_TRUE(ColorsNear(f.At(f.width / 2, f.height / 2), Lerp(top, bottom, 0.5f), 0.03f));
}

TEST_F(GLRenderTest, LineAndGlowDrawOverTheSand) {
    AddSand([](int, int) { return false; }, false);
    auto* line = scene_->CreateObject("Line")->AddComponent<LineRenderer>();
    line->points = {{5, 40, -1}, {20, 45, -1}, {35, 40, -1}};
    line->width = 0.8f;
    line->color = Color{1, 1, 1, 1};
    line->material = Mat(ShaderKind::Unlit);
    GameObject* glow = scene_->CreateObject("Glow");
    glow->transform()->SetPosition(Vec3{20, 20, -0.5f});
    auto* gr = glow->AddComponent<MeshRenderer>();
    gr->mesh = Primitives::Quad(6, 6);
    gr->SetMaterial(Mat(ShaderKind::Additive, Color{0.3f, 0.3f, 0.3f, 1}));
    const FrameImage f = Draw("line");
    EXPECT_TRUE(ColorsNear(f.AtScreen(ToScreen(Vec3{20, 45, -1})), Color{1, 1, 1, 1}, 0.05f));
    // Two units above the line's middle point, well past its half width of 0.4, the sand must be
    // untouched.
    EXPECT_TRUE(IsSand(f.AtScreen(ToScreen(Vec3{20, 47, 0}))));
    const Color lit = MeanAt(f, Vec3{20, 20, -0.5f}, 4);
    const Color plain = MeanAt(f, Vec3{30, 20, 0}, 4);
    // Blue is measured because it has room: sand's 0.49 plus 0.3 stays below 1, while red at 0.87
    // would be cut off. Painting the glow's colour over the sand would make the difference
    // negative.
    EXPECT_NEAR(lit.b - plain.b, 0.3f, 0.06f);  // added, not blended
}

TEST_F(GLRenderTest, InterfaceIsDrawnOnTopOfTheFrame) {
    AddSand([](int, int) { return false; }, false);
    GameObject* canvasObj = scene_->CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    GameObject* bar = scene_->CreateObject("Bar", canvasObj->transform());
    auto* rt = bar->AddComponent<RectTransform>();
    // Both anchors and the pivot sit on the top edge, so the strip spans the full width and hangs
    // down by the 200 of sizeDelta.
    rt->anchorMin = Vec2{0, 1};  // a strip across the top
    rt->anchorMax = Vec2{1, 1};
    rt->pivot = Vec2{0.5f, 1};
    rt->sizeDelta = Vec2{0, 200};
    bar->AddComponent<Image>()->color = Color{0.1f, 0.2f, 0.9f, 1};
    Canvas::InstallInterfacePass(*renderer_);
    const FrameImage f = Draw("interface");
    // Read before the next Draw, which replaces the count. Without the interface pass the same
    // scene must take exactly one call less, the bar's.
    const int withUI = renderer_->drawCallsLastFrame();
    EXPECT_TRUE(ColorsNear(f.At(f.width / 2, 2), Color{0.1f, 0.2f, 0.9f, 1}, 0.02f));
    EXPECT_TRUE(IsSand(f.At(f.width / 2, f.height - 20)));  // rows run top to bottom
    renderer_->SetInterfacePass(nullptr);
    Draw("no_interface");
    EXPECT_EQ(renderer_->drawCallsLastFrame(), withUI - 1);
}

TEST(MaterialTest, DrawPropertiesFollowTheirNamedProperties) {
    Material m("m", ShaderKind::Lit);
    EXPECT_TRUE(ColorsNear(m.color(), Color{1, 1, 1, 1}, 0));
    EXPECT_TRUE(ColorsNear(m.emission(), Color{0, 0, 0, 0}, 0));
    EXPECT_EQ(m.mainTexture(), nullptr);
    const TexturePtr sand = SandTexture();
    m.SetColor("_Color", Color{0.2f, 0.3f, 0.4f, 0.5f});
    m.SetColor("_EmissionColor", Color{0.6f, 0.7f, 0.8f, 1});
    m.SetColor("_TopColor", Color{0, 0, 1, 1});  // other names leave them alone
    m.SetTexture("_MainTex", sand);
    m.SetTexture("_Other", nullptr);
    EXPECT_TRUE(ColorsNear(m.color(), m.GetColor("_Color"), 0));
    EXPECT_TRUE(ColorsNear(m.color(), Color{0.2f, 0.3f, 0.4f, 0.5f}, 0));
    EXPECT_TRUE(ColorsNear(m.emission(), Color{0.6f, 0.7f, 0.8f, 1}, 0));
    EXPECT_EQ(m.mainTexture(), sand);
    // The copy must hold its own properties: changing or clearing those of the original afterwards
    // leaves it as it was, though both pointed to the same texture.
    const MaterialPtr copy = m.Clone();
    m.SetColor("_Color", Color{1, 0, 0, 1});
    m.SetTexture("_MainTex", nullptr);
    EXPECT_TRUE(ColorsNear(copy->color(), Color{0.2f, 0.3f, 0.4f, 0.5f}, 0));
    EXPECT_EQ(copy->mainTexture(), sand);
    EXPECT_TRUE(ColorsNear(m.color(), Color{1, 0, 0, 1}, 0));
    EXPECT_EQ(m.mainTexture(), nullptr);
}

TEST(PrimitivesTest, SpheresHaveNoCollapsedTrianglesAndARoundOutline) {
    struct Case {
        int segments, rings;
    };
    for (const Case c : {Case{18, 12}, Case{3, 3}, Case{24, 16}}) {
        const MeshPtr s = Primitives::Sphere(2.0f, c.segments, c.rings);
        // Two triangles per quad, one per quad in the rings that touch a pole.
        EXPECT_EQ(s->triangles.size(), static_cast<size_t>(3 * c.segments * (2 * c.rings - 2)));
        for (size_t i = 0; i + 2 < s->triangles.size(); i += 3) {
            const Vec3 a = s->vertices[s->triangles[i]], b = s->vertices[s->triangles[i + 1]],
                       d = s->vertices[s->triangles[i + 2]];
            // The cross product's length is twice the triangle's area and drops to zero when two
            // corners coincide, as happens when a quad is split at a pole.
            EXPECT_GT(Cross(b - a, d - a).Length(), 1e-6f) << "triangle " << i / 3;
        }
        for (const Vec3& v : s->vertices) EXPECT_NEAR(v.Length(), 2.0f, 1e-4f);
    }
}

TEST(MipmapTest, EachLevelIsTheRoundedMeanOfTheTexelsUnderIt) {
    struct Case {
        int w, h;
        std::vector<uint8_t> red;  // row by row; the other channels stay constant
        std::vector<uint8_t> halved;
    };
    const Case cases[] = {
        {2, 2, {0, 10, 20, 31}, {15}},
        {4, 2, {0, 4, 100, 104, 8, 12, 200, 204}, {6, 152}},
        {1, 4, {0, 40, 80, 81}, {20, 81}},                   // a column halves down its length
        {3, 3, {10, 20, 99, 30, 40, 99, 99, 99, 99}, {25}},  // odd edges are dropped
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba;
        for (uint8_t r : c.red) rgba.insert(rgba.end(), {r, 7, 200, 255});
        const std::vector<uint8_t> out = gl::HalveRGBA(rgba, c.w, c.h);
        ASSERT_EQ(out.size(), c.halved.size() * 4) << c.w << "x" << c.h;
        for (size_t i = 0; i < c.halved.size(); ++i) {
            EXPECT_EQ(out[i * 4], c.halved[i]) << c.w << "x" << c.h << " texel " << i;
            EXPECT_EQ(out[i * 4 + 1], 7);
            EXPECT_EQ(out[i * 4 + 2], 200);
            EXPECT_EQ(out[i * 4 + 3], 255);
        }
    }
}

// A far-off checkerboard is drawn from its small levels: an even grey, where sampling the
// full image would alias into black and white, and an incomplete chain would draw black.
TEST_F(GLRenderTest, MinifiedTexturesAreDrawnFromTheirMipmaps) {
    const int n = 64;
    std::vector<unsigned char> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const unsigned char v = (x + y) % 2 ? 255 : 0;
            unsigned char* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    auto m = Mat(ShaderKind::Unlit);
    m->SetTexture("_MainTex", std::make_shared<Texture>(n, n, std::move(px), "checker"));
    GameObject* o = scene_->CreateObject("Checker");
    o->transform()->SetPosition(Vec3{20, 40, 0});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Quad(8, 8);  // about 70 pixels across for 64 texels, then smaller
    r->SetMaterial(m);
    o->transform()->SetLocalScale(Vec3{0.25f, 0.25f, 1});
    const FrameImage f = Draw("mipmaps");
    const Vec2 c = ToScreen(Vec3{20, 40, 0});
    const int x = static_cast<int>(c.x), y = f.height - 1 - static_cast<int>(c.y);
    for (int dy = -4; dy <= 4; dy += 4)
        for (int dx = -4; dx <= 4; dx += 4) {
            const Color px = f.At(x + dx, y + dy);
            EXPECT_NEAR(Luma(px), 0.5f, 0.12f) << "at " << dx << "," << dy;
        }
}

// The two ways to antialias give the same frame: a multisampled window, resolved when it is
// read, and the renderer's own multisampled target, resolved into a plain window.
TEST(AntialiasingTest, AMultisampledWindowReadsBackAsTheRenderersOwnTarget) {
    std::vector<FrameImage> frames;
    for (const int windowSamples : {4, 0}) {
        WindowOptions o;
        o.width = 240;
        o.height = 320;
        o.offscreen = true;
        o.msaaSamples = windowSamples;
        auto window = Window::Create(o);
        if (!window) GTEST_SKIP() << "no OpenGL ES 3 context";
        if (window->msaaSamples() != windowSamples)
            GTEST_SKIP() << "the driver offers no window with " << windowSamples << " samples";
        auto renderer = CreateGLRenderer(4);
        ASSERT_TRUE(renderer->Init(window->width(), window->height()));
        Scene scene;
        GameObject* cam = scene.CreateObject("Main Camera");
        auto* camera = cam->AddComponent<Camera>();
        camera->backgroundColor = kSky;
        cam->transform()->SetPosition(Vec3{0, 0, -20});
        Camera::SetMain(camera);
        GameObject* ball = AddBall(scene, Vec3{0, 0, 0}, Color{0, 0, 0, 1}, 3);
        ball->GetComponent<MeshRenderer>()->SetMaterial(Mat(ShaderKind::Unlit, Color{0, 0, 0, 1}));
        renderer->Render(scene);
        frames.push_back(FrameImage::Read(*renderer));
        SavePNG(std::string(ZANDOR_BINARY_DIR) + "/render_aa_window" +
                    std::to_string(windowSamples) + ".png",
                frames.back().rgba, frames.back().width, frames.back().height);
        Camera::SetMain(nullptr);
        renderer.reset();  // before its context goes
    }
    const FrameImage &window = frames[0], &own = frames[1];
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(window.width, own.width);
    ASSERT_EQ(window.height, own.height);
    // The rim of the black ball on magenta is a ring of in-between shades, not a staircase.
    auto blended = [](Color c) { return c.r > 0.15f && c.r < 0.85f && c.b > 0.15f && c.b < 0.85f; };
    const float pixels = static_cast<float>(window.width * window.height);
    EXPECT_GT(window.Fraction(blended) * pixels, 100.0f);
    EXPECT_GT(own.Fraction(blended) * pixels, 100.0f);
    // The two sample patterns may sit mirrored, so a rim pixel may differ by one sample in four.
    int worst = 0;
    for (size_t i = 0; i < window.rgba.size(); ++i)
        worst = std::max(worst, std::abs(window.rgba[i] - own.rgba[i]));
    EXPECT_LE(worst, 255 / 4 + 2);
}

TEST(ScreenshotTest, BadImagesAndPathsFailWithALogLine) {
    LogCapture log;
    // Holds 64 bytes, exactly 4 x 4 pixels of four channels. The claimed 8 x 8 would need 256, so
    // that call must be refused before reading past the end.
    const std::vector<unsigned char> px(4 * 4 * 4, 255);
    EXPECT_FALSE(SavePNG("/nonexistent-dir/shot.png", px, 4, 4));
    EXPECT_FALSE(SavePNG(std::string(ZANDOR_BINARY_DIR) + "/short.png", px, 8, 8));
    EXPECT_FALSE(SavePNG(std::string(ZANDOR_BINARY_DIR) + "/empty.png", px, 0, 4));
    // One log line for each of the three failures: a missing folder, too few pixels and a width of
    // zero.
    EXPECT_EQ(log.Count("screenshot:"), 3);
    const std::string ok = std::string(ZANDOR_BINARY_DIR) + "/tiny.png";
    EXPECT_TRUE(SavePNG(ok, px, 4, 4));
    const TexturePtr back = Texture::LoadPNG(ok);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 4);
    std::remove(ok.c_str());
    auto null = CreateNullRenderer();
    EXPECT_FALSE(SaveScreenshot(*null, ok));
}

}  // namespace
