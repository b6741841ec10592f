#include "session/MainScene.h"

#include "actors/Layers.h"
#include "actors/SolutionScript.h"
#include "ads/PublisherShell.h"
#include "ads/ShellArt.h"
#include "data/LocalizationManager.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Paths.h"
#include "engine/render/Primitives.h"
#include "engine/render/Render.h"
#include "game/GameManager.h"
#include "game/templates/Templates.h"
#include "support/Assets.h"
#include "support/CameraScript.h"
#include "support/GradientSprite.h"
#include "support/OptimizeFPS.h"
#include "support/PoolSkill.h"
#include "support/PrefabManager.h"
#include "ui/IconArt.h"
#include "ui/PlayAidViews.h"
#include "ui/Screens.h"
#include "ui/UIManager.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// An empty tex skips the texture and leaves the plain colour, as the arrow head uses it. The
// material is marked transparent so that the alpha in c, such as 0.8 for the marker, can show.
engine::MaterialPtr UnlitMaterial(const std::string& name, engine::Color c,
                                  const std::string& tex) {
    auto m = std::make_shared<engine::Material>(name, engine::ShaderKind::Unlit);
    m->SetColor("_Color", c);
    if (!tex.empty()) m->SetTexture("_MainTex", Assets::Texture(tex));
    m->transparent = true;
    return m;
}

// Sprites given the same material pointer share it, as the hint dots do. A change made through
// that pointer is therefore meant for the whole group.
GameObject* MakeSprite(engine::Scene& s, const std::string& name, float size,
                       engine::MaterialPtr mat, engine::Transform* parent) {
    GameObject* o = s.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Primitives::Quad(size, size);
    r->SetMaterial(std::move(mat));
    return o;
}

// A wooden border along the sides and the bottom of the field, in the theme's frame colour.
// It is a wall as well as a picture: a channel dug to the edge ends at the wood, and each bar
// reaches far enough outwards that a screen wider than the field shows wood beside it, never
// the sky. The colliders are where the bars are drawn.
void BuildFrame(engine::Scene& s, const engine::MaterialPtr& material) {
    GameObject* frame = s.CreateObject("Frame");
    const float inner = GameGlobals::frameInset, outer = GameGlobals::frameReach;
    const float top = 96.0f, width = GameGlobals::fieldWidth;
    struct Bar {
        engine::Vec2 min, max;
    };
    const Bar bars[] = {{{-outer, -outer}, {inner, top}},
                        {{width - inner, -outer}, {width + outer, top}},
                        {{inner, -outer}, {width - inner, inner}}};
    for (const Bar& b : bars) {
        GameObject* o = s.CreateObject("Frame Bar", frame->transform());
        o->SetTag("wood");
        const engine::Vec2 size = b.max - b.min, center = (b.min + b.max) * 0.5f;
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Primitives::Box({size.x, size.y, 2.0f}, {center.x, center.y, -0.8f});
        r->SetMaterial(material);
        auto* wall = o->AddComponent<engine::BoxCollider2D>();
        wall->SetSize(size);
        wall->SetOffset(center);
        wall->SetFriction(0.4f);
        wall->SetBounciness(0.1f);
    }
}

// Fills in the parts of the SolutionScript and hands it to gm at the end, when its line, dot
// template and both end markers are set.
void BuildHintArrow(engine::Scene& s, GameManager* gm) {
    GameObject* root = s.CreateObject("Solution Arrow");
    auto* arrow = root->AddComponent<SolutionScript>();
    auto* line = root->AddComponent<engine::LineRenderer>();
    line->width = 0.5f;
    line->color = engine::Color{1, 1, 1, 0.55f};
    line->visible = false;
    arrow->line = line;
    auto dotMat = UnlitMaterial("Dot", engine::Color{1, 1, 1, 0.95f}, "dot");
    // The lambda holds its own reference to dotMat, so the material outlives this function and the
    // dots share it instead of making one apiece.
    arrow->dotTemplate = [dotMat](engine::Scene& sc) {
        return MakeSprite(sc, "Dot", 1.1f, dotMat, nullptr);
    };
    arrow->startTRN =
        MakeSprite(s, "Start Marker", 3.2f,
                   UnlitMaterial("Start", engine::Color{1, 0.95f, 0.55f, 0.9f}, "glow"),
                   root->transform())
            ->transform();
    GameObject* head = s.CreateObject("Arrow Head", root->transform());
    auto* hr = head->AddComponent<engine::MeshRenderer>();
    // The triangle points along +x. Its corners average to x = 0 and y = 0, so turning the head
    // swings it about its own middle.
    hr->mesh = engine::Primitives::Prism({{1.6f, 0}, {-0.8f, 1.1f}, {-0.8f, -1.1f}}, -0.1f, 0.1f);
    hr->SetMaterial(UnlitMaterial("ArrowHead", engine::Color{1, 1, 1, 0.95f}, ""));
    arrow->endTRN = head->transform();
    gm->solutionArrow = arrow;
}

// An unknown clip name leaves the source with a null clip, after Assets has logged it.
GameObject* MakeAudio(engine::Scene& s, const std::string& name, const std::string& clip, bool loop,
                      float volume) {
    GameObject* o = s.CreateObject(name);
    auto* src = o->AddComponent<engine::AudioSource>();
    src->clip = Assets::Clip(clip);
    src->loop = loop;
    src->SetVolume(volume);
    return o;
}

}  // namespace

// Defined here because the unique_ptr members need the full types of what they delete, and the
// header only declares those types.
MainScene::~MainScene() = default;

namespace {

// The camera (placed by its CameraScript), the light, the background and the frame-rate
// watch; returns the camera.
engine::Camera* BuildStage(engine::Scene& scene) {
    GameObject* camObj = scene.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    engine::Camera::SetMain(cam);
    camObj->AddComponent<CameraScript>();
    camObj->transform()->SetPosition(Vec3{20, 20, -50});

    GameObject* light = scene.CreateObject("Directional Light");
    light->AddComponent<engine::Light>();

    GameObject* background = scene.CreateObject("Background");
    background->AddComponent<GradientSprite>();

    scene.CreateObject("Optimize FPS")->AddComponent<OptimizeFPS>();
    return cam;
}

// The three parents a level's content goes under, and the pool of sand effects.
void BuildLevelParentsAndPool(engine::Scene& scene, PrefabManager& prefabs, bool headless) {
    GameObject* level = scene.CreateObject("GameLevel");
    scene.CreateObject("Soil", level->transform());
    scene.CreateObject("Obstacles", level->transform());
    scene.CreateObject("Balls", level->transform());

    GameObject* poolObj = scene.CreateObject("Pool");
    poolObj->SetActive(false);
    auto* pool = poolObj->AddComponent<PoolSkill>();
    pool->Pool = {prefabs.getPrefab("SandEmitter"), prefabs.getPrefab("SandGrain")};
    if (headless) pool->PoolCount = 8;
    poolObj->SetActive(true);
}

// The game manager with what it expects to find set up in the scene: the camera, the marker
// and hand pointers, its sounds and music, the frame and the hint arrow.
GameManager* BuildGameManager(engine::Scene& scene, GameObject* gmObj, engine::Camera* cam) {
    GameManager* gm = nullptr;
    scene.Build([&](engine::Scene&) {
        gm = gmObj->AddComponent<GameManager>();
        gm->mainCamera = cam;
        gm->marker = MakeSprite(scene, "Marker", 2.0f,
                                UnlitMaterial("Marker", engine::Color{1, 0.3f, 0.3f, 0.8f}, "glow"),
                                nullptr);
        gm->marker->transform()->SetPosition(Vec3{-1000, 0, 0});
        gm->tutHand = MakeSprite(scene, "Hand", 6.0f,
                                 UnlitMaterial("Hand", engine::Color{1, 1, 1, 1}, "hand"), nullptr);
        gm->tutHand->transform()->SetPosition(Vec3{-3000, 0, 0});
        gm->sandLoopSourceObj = MakeAudio(scene, "Sand Loop", "dig_loop", false, 0.6f)
                                    ->GetComponent<engine::AudioSource>();
        gm->goalSource =
            MakeAudio(scene, "Goal", "goal", false, 0.8f)->GetComponent<engine::AudioSource>();
        gm->musicSource = MakeAudio(scene, "Music", "music_theme", true, 0.35f)
                              ->GetComponent<engine::AudioSource>();
        gm->frameMaterial = std::make_shared<engine::Material>("Frame", engine::ShaderKind::Lit);
        gm->frameMaterial->SetTexture("_MainTex", Assets::Texture("wood"));
        BuildFrame(scene, gm->frameMaterial);
        BuildHintArrow(scene, gm);
        return gmObj;
    });
    return gm;
}

// The screens on the interface canvas, then the play aids on the views once they have woken.
void BuildInterface(engine::Scene& scene, UIManager& ui) {
    scene.Build([&](engine::Scene& sc) {
        BuildScreens(sc, ui);
        return ui.gameObject();
    });
    scene.Build([&](engine::Scene& sc) {
        BuildPlayAidViews(sc, ui);
        return ui.gameObject();
    });
}

std::unique_ptr<ads::PublisherShell> BuildShell(engine::Scene& scene,
                                                const MainSceneOptions& options) {
    // The shell's panels show the screens' own icons.
    ads::art::SetIconSource([](const std::string& name) { return IconArt::Get(name); });
    ads::PublisherOptions po;
    po.sdk = options.adsSdk;
    po.fill = options.adsFill;
    po.analyticsPath = engine::Paths::WritableFile("analytics.jsonl");
    po.switchLogOff = options.switchLogOff;
    // Headless runs pace adverts by their own frames, so they repeat exactly.
    po.gameClock = options.headless;
    return ads::BuildPublisherShell(scene, po);
}

}  // namespace

std::unique_ptr<MainScene> BuildMainScene(engine::Scene& scene, const MainSceneOptions& options) {
    auto result = std::make_unique<MainScene>();
    RegisterGameTemplates();
    result->prefabs = std::make_unique<PrefabManager>();
    ConfigurePhysics(scene.physics());
    engine::Camera* cam = BuildStage(scene);
    BuildLevelParentsAndPool(scene, *result->prefabs, options.headless);

    // The screen manager exists before the game manager: the manager's creation reports the
    // loading state to it.
    GameObject* gmObj = scene.CreateObject("Game Manager");
    GameObject* uiObj = scene.CreateObject("UI Manager", gmObj->transform());
    result->uiManager = uiObj->AddComponent<UIManager>();
    result->gameManager = BuildGameManager(scene, gmObj, cam);
    result->localization = std::make_unique<LocalizationManager>();
    result->localization->Start(result->gameManager->localDB.get(), options.systemLocales,
                                options.lang);
    BuildInterface(scene, *result->uiManager);
    if (options.publisherShell) result->shell = BuildShell(scene, options);
    return result;
}
