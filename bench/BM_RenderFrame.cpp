// Drawing one frame with the GLES 3 backend, offscreen (SDL's offscreen driver; on a machine
// without a GPU that is Mesa's llvmpipe, so "submit" includes its software vertex stage).
// Timed: CPU time of the calling thread to build and submit the frame; the GPU (or llvmpipe's
// raster threads) is drained with glFinish outside the timed region.
//
//   BM_RenderFrame            the game's own full level (three balls, one obstacle of every
//                             kind, 200 sand pieces) with its heads-up display
//   BM_RenderFrameDigging     the same while a cut reshapes one sand piece every frame
//   BM_RenderFrameHandBuilt   a scene built here: 200 pieces with 4-30 point outlines, 15
//                             obstacle meshes, 3 balls, a line (no game code involved)
//   BM_FirstFrame             from nothing to the first frame on screen: window and context,
//                             renderer, game session (title screen over the main-menu level),
//                             one drawn frame; wall-clock time
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "bench/BenchPackage.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/GL.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Render.h"
#include "engine/render/Screenshot.h"
#include "engine/widgets/Canvas.h"
#include "game/GameManager.h"
#include "records/RecordJson.h"
#include "session/GameSession.h"
#include "support/Assets.h"
#include "terrain/Poly.h"

using namespace engine;

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Gpu {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    bool Open(benchmark::State& state) {
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        // NOMSAA=1: no antialiasing at all; NOMSAA=window: the renderer's own target.
        const char* noMsaa = getenv("NOMSAA");
        if (noMsaa) o.msaaSamples = 0;
        window = Window::Create(o);
        if (window) {
            renderer = CreateGLRenderer(noMsaa && std::string(noMsaa) != "window" ? 0 : 4);
            if (!renderer->Init(window->width(), window->height())) renderer.reset();
        }
        if (!renderer) state.SkipWithError("no OpenGL ES 3 context");
        return renderer != nullptr;
    }
    ~Gpu() {
        renderer.reset();
        window.reset();
    }
};

// The benchmarks draw at the window's default size.
struct Package : BenchPackage {
    std::unique_ptr<GameSession> Session(std::string* error) const {
        return BenchPackage::Session(error, kWidth, kHeight);
    }
};

// The game in play on the full level, settled for a second.
std::unique_ptr<GameSession> FullLevelSession(const Package& package, benchmark::State& state) {
    std::string error;
    auto session = package.Session(&error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    session->EnterLevel(GameGlobals::first_level_id);
    session->gm().SetupLevel(GameGlobals::first_level_id, EveryObstacleFullGrid(), 0);
    session->RunSeconds(1.0f);
    return session;
}

// A window, the renderer with the interface pass and the game on the full level.
struct FullLevelFrame {
    Gpu gpu;
    Package package;
    std::unique_ptr<GameSession> session;
    bool Open(benchmark::State& state) {
        if (!gpu.Open(state)) return false;
        Canvas::InstallInterfacePass(*gpu.renderer);
        session = FullLevelSession(package, state);
        return session != nullptr;
    }
};

// A look at what was measured, left in the temporary folder.
void KeepScreenshot(Renderer& renderer, const char* name) {
    SaveScreenshot(renderer, (std::filesystem::temp_directory_path() / name).string());
}

void TimeFrames(benchmark::State& state, Gpu& gpu, Scene& scene,
                const std::function<void()>& beforeEach = {}) {
    gpu.renderer->Render(scene);  // uploads and shader variants out of the way
    glFinish();
    for (auto _ : state) {
        if (beforeEach) {
            state.PauseTiming();
            beforeEach();
            state.ResumeTiming();
        }
        gpu.renderer->Render(scene);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = gpu.renderer->drawCallsLastFrame();
}

void BM_RenderFrame(benchmark::State& state) {
    Log::SetEnabled(false, false);
    FullLevelFrame f;
    if (f.Open(state)) {
        f.gpu.renderer->Render(f.session->scene());
        KeepScreenshot(*f.gpu.renderer, "zandor_bench_render_frame.png");
        TimeFrames(state, f.gpu, f.session->scene());
    }
    Log::SetEnabled(true, true);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

void BM_RenderFrameDigging(benchmark::State& state) {
    Log::SetEnabled(false, false);
    FullLevelFrame f;
    if (!f.Open(state)) {
        Log::SetEnabled(true, true);
        return;
    }
    std::vector<Zandor::Poly*> pieces;
    for (GameObject* o : f.session->gm().inPlay.levelObjects)
        if (auto* p = o->GetComponent<Zandor::Poly>(); p && o->activeSelf()) pieces.push_back(p);
    size_t next = 0;
    // Rebuilding a piece's meshes is what a cut does to the renderer: new mesh versions.
    auto reshape = [&] {
        Zandor::Poly* p = pieces[next++ % pieces.size()];
        p->UpdateMesh(p->path);
    };
    if (pieces.empty())
        state.SkipWithError("no sand pieces");
    else
        TimeFrames(state, f.gpu, f.session->scene(), reshape);
    Log::SetEnabled(true, true);
}
BENCHMARK(BM_RenderFrameDigging)->Unit(benchmark::kMillisecond);

// ---- The hand-built scene ----

TexturePtr Noise(int n, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> px(static_cast<size_t>(n) * n * 4);
    unsigned s = 99;
    for (int i = 0; i < n * n; ++i) {
        s = s * 1103515245u + 12345u;
        const float v = 0.85f + 0.15f * static_cast<float>((s >> 16) & 255) / 255.0f;
        px[i * 4] = static_cast<unsigned char>(r * v);
        px[i * 4 + 1] = static_cast<unsigned char>(g * v);
        px[i * 4 + 2] = static_cast<unsigned char>(b * v);
        px[i * 4 + 3] = 255;
    }
    return std::make_shared<Texture>(n, n, std::move(px));
}

// A 4 x 4 cell whose corner nearest (cx, cy) is rounded into an arc of `arc` points: the
// outlines a finger leaves along a channel (convex, so a fan triangulates it).
std::vector<Vec2> CellOutline(float x, float y, int arc) {
    std::vector<Vec2> o{{x, y}, {x + 4, y}, {x + 4, y + 4}};
    const Vec2 c{x + 4, y};  // the arc bulges from the lower-right corner
    for (int k = 0; k < arc; ++k) {
        const float a = kPi / 2 + (kPi / 2) * static_cast<float>(k) / std::max(arc - 1, 1);
        o.push_back(Vec2{c.x + 4 * std::cos(a), c.y + 4 * std::sin(a)});
    }
    return o;
}

void AddSandPiece(Scene& scene, const std::vector<Vec2>& outline, const MaterialPtr& face,
                  const MaterialPtr& wall) {
    auto fm = std::make_shared<Mesh>("Mesh"), wm = std::make_shared<Mesh>("Bevel");
    for (Vec2 p : outline) {
        fm->vertices.push_back(Vec3{p.x, p.y, 0});
        fm->normals.push_back(Vec3{0, 0, -1});
        fm->uv.push_back(Vec2{(p.x + 2) / 4, (p.y + 2) / 4});
    }
    const int n = static_cast<int>(outline.size());
    for (int i = 1; i + 1 < n; ++i) fm->triangles.insert(fm->triangles.end(), {0, i, i + 1});
    for (float z : {0.02f, 7.0f})
        for (Vec2 p : outline) wm->vertices.push_back(Vec3{p.x, p.y, z});
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        wm->triangles.insert(wm->triangles.end(), {i, j, n + i, j, n + j, n + i});
    }
    for (const Vec3& v : wm->vertices) {
        const Vec3 d = (Vec3{20, 70, 24} - v).Normalized();
        const Vec2 a = Vec2{d.x, d.y}.Normalized();
        wm->normals.push_back(d);
        wm->uv.push_back(Vec2{std::fabs(a.y) * v.x + std::fabs(a.x) * v.y, v.z});
    }
    GameObject* o = scene.CreateObject("Poly");
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = fm;
    r->SetMaterial(face->Clone());  // one material per piece, as cut pieces have
    r->batchStatic = true;
    GameObject* b = scene.CreateObject("Bevel", o->transform());
    auto* br = b->AddComponent<MeshRenderer>();
    br->mesh = wm;
    br->SetMaterial(wall->Clone());
    br->batchStatic = true;
}

void AddMeshObject(Scene& scene, MeshPtr mesh, MaterialPtr m, Vec3 pos, Vec3 euler = {},
                   Vec3 scale = {1, 1, 1}) {
    GameObject* o = scene.CreateObject(mesh->name());
    o->transform()->SetPosition(pos);
    o->transform()->SetLocalEulerAngles(euler);
    o->transform()->SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetMaterial(std::move(m));
}

void BuildHandLevel(Scene& scene) {
    GameObject* camObj = scene.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    const float aspect = static_cast<float>(kWidth) / kHeight;
    const float d = 40.0f / aspect / (2.0f / 2.25f);
    cam->fieldOfView = 2 * std::atan(1 / 2.25f) * kRadToDeg;
    camObj->transform()->SetPosition(Vec3{20, d / 2.25f, -d});
    Camera::SetMain(cam);
    scene.CreateObject("Light")->AddComponent<Light>();
    auto lit = [](const char* name, Color c, TexturePtr t = nullptr) {
        auto m = std::make_shared<Material>(name, ShaderKind::Lit);
        m->SetColor("_Color", c);
        if (t) m->SetTexture("_MainTex", t);
        return m;
    };
    auto gradient = std::make_shared<Material>("Gradient", ShaderKind::Gradient);
    gradient->SetColor("_TopColor", Color{0.5f, 0.75f, 0.95f, 1});
    gradient->SetColor("_BottomColor", Color{0.95f, 0.85f, 0.7f, 1});
    AddMeshObject(scene, Primitives::Quad(1, 1), gradient, Vec3{20, 40, 50});

    const TexturePtr sand = Noise(128, 236, 198, 132);
    auto face = std::make_shared<Material>("Face", ShaderKind::SandFace);
    auto wall = std::make_shared<Material>("Wall", ShaderKind::SandWall);
    face->SetTexture("_MainTex", sand);
    wall->SetTexture("_MainTex", sand);
    int pieces = 0;
    for (int y = 0; y < 20 && pieces < 200; ++y)
        for (int x = 0; x < 10 && pieces < 200; ++x, ++pieces) {
            // Every third piece borders a dug channel: 4 to 30 points.
            const int arc = (x + 2 * y) % 3 == 0 ? 1 + (x * 7 + y * 3) % 27 : 0;
            const float px = x * 4.0f, py = y * 4.0f;
            AddSandPiece(
                scene,
                arc ? CellOutline(px, py, arc)
                    : std::vector<Vec2>{{px, py}, {px + 4, py}, {px + 4, py + 4}, {px, py + 4}},
                face, wall);
        }
    const TexturePtr wood = Noise(64, 170, 110, 60), stone = Noise(64, 150, 150, 155);
    for (int i = 0; i < 4; ++i)  // walls, boards, boxes, trap doors
        AddMeshObject(scene, Primitives::Box({1, 1, 7}), lit("Wall", {0.8f, 0.8f, 0.8f, 1}, stone),
                      Vec3{6.0f + 9 * i, 50, 3.5f}, Vec3{0, 0, 20.0f * i}, Vec3{8, 1, 1});
    for (int i = 0; i < 4; ++i)
        AddMeshObject(scene, Primitives::Box({1, 1, 1}), lit("Wood", {1, 1, 1, 1}, wood),
                      Vec3{6.0f + 9 * i, 36, 4}, Vec3{0, 0, -15.0f * i}, Vec3{6, 1, 1});
    for (int i = 0; i < 3; ++i)
        AddMeshObject(scene, Primitives::Box({1, 1, 1}), lit("Box", {1, 1, 1, 1}, wood),
                      Vec3{8.0f + 12 * i, 26, 4}, Vec3{0, 0, 10}, Vec3{3, 3, 9});
    for (int i = 0; i < 2; ++i)  // pegs and iron balls
        AddMeshObject(scene, Primitives::Cylinder(0.6f, 7), lit("Peg", {0.6f, 0.6f, 0.65f, 1}),
                      Vec3{12.0f + 16 * i, 18, 3.5f});
    for (int i = 0; i < 2; ++i) {
        auto metal = std::make_shared<Material>("Iron", ShaderKind::Sphere);
        metal->SetColor("_Color", Color{0.45f, 0.47f, 0.5f, 1});
        AddMeshObject(scene, Primitives::Sphere(2), metal, Vec3{10.0f + 20 * i, 62, 2});
    }
    const Color colours[3] = {
        {0.95f, 0.2f, 0.25f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.25f, 0.45f, 0.95f, 1}};
    for (int i = 0; i < 3; ++i) {
        auto m = std::make_shared<Material>("Ball", ShaderKind::Sphere);
        m->SetColor("_Color", colours[i]);
        AddMeshObject(scene, Primitives::Sphere(1.3f), m, Vec3{8.0f + 12 * i, 66, 2});
    }
    auto* line = scene.CreateObject("Hint")->AddComponent<LineRenderer>();
    for (int i = 0; i < 40; ++i)
        line->points.push_back(Vec3{4.0f + 0.8f * i, 40 + 6 * std::sin(i * 0.3f), -1});
    line->material = std::make_shared<Material>("Line", ShaderKind::Unlit);
}

void BM_RenderFrameHandBuilt(benchmark::State& state) {
    Gpu gpu;
    if (!gpu.Open(state)) return;
    Screen::SetSize(gpu.window->width(), gpu.window->height());
    Scene scene;
    BuildHandLevel(scene);
    scene.Tick(1.0f / 60.0f);
    gpu.renderer->Render(scene);
    KeepScreenshot(*gpu.renderer, "zandor_bench_hand_built.png");
    TimeFrames(state, gpu, scene);
}
BENCHMARK(BM_RenderFrameHandBuilt)->Unit(benchmark::kMillisecond);

// Wall-clock time, not CPU: the context's creation and the first frame wait on the driver.
void BM_FirstFrame(benchmark::State& state) {
    Log::SetEnabled(false, false);
    Package package;
    bool first = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Gpu gpu;
        if (!gpu.Open(state)) return;
        Canvas::InstallInterfacePass(*gpu.renderer);
        std::string error;
        auto session = package.Session(&error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        session->Frame(GameSession::kFrame, [&] { gpu.renderer->Render(session->scene()); });
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        // The first run in a process also synthesises the game's textures and sounds.
        if (first) state.counters["cold_ms"] = seconds * 1000;
        first = false;
        session.reset();
    }
    Log::SetEnabled(true, true);
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
