// Display adaptation and cosmetic effects: the frame-rate watcher's switching rule and label,
// the camera fit, the safe-zone insets, the background gradient and the one-shot tint.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "support/CameraScript.h"
#include "support/ChangeColor.h"
#include "support/GradientSprite.h"
#include "support/OptimizeFPS.h"
#include "support/SafeZone.h"
#include "support/ScreenFollow.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Shared ground for the tests below. Quality, screen size and preferences are process-wide and
// outlive the scene, so they are put back both before and after each test; the time state is reset
// before each one.
class DisplayTest : public ::testing::Test {
  protected:
    DisplayTest() {
        engine::Time::Reset();
        engine::Quality::SetLevel(0);
        engine::Screen::SetSize(1080, 1920);
        engine::Preferences::Shared().DeleteKey("ShowFPS");
        // This flag turns the label on just as the ShowFPS preference does, so both are cleared
        // for tests that expect no label.
        OptimizeFPS::developmentBuild = false;
    }
    ~DisplayTest() override {
        engine::Preferences::Shared().DeleteKey("ShowFPS");
        engine::Quality::SetLevel(0);
        engine::Screen::SetSize(1080, 1920);
    }
    // Start runs inside this call, so anything it looks at, such as ShowFPS or the UI Manager
    // object, has to be set up beforehand.
    OptimizeFPS* Watcher() {
        auto* w = scene.CreateObject("Optimize FPS")->AddComponent<OptimizeFPS>();
        scene.Tick(0);  // runs Start; a frame of no time changes nothing
        return w;
    }
    engine::Scene scene;
};

// ---- OptimizeFPS ----

TEST_F(DisplayTest, FallBelowFortySwitchesDownInThatFrameAndLogsOnce) {
    // Level 1 is set first so that finding 0 after Start proves it was written and not merely left
    // alone.
    engine::Quality::SetLevel(1);
    OptimizeFPS* w = Watcher();
    EXPECT_EQ(OptimizeFPS::instance, w);
    EXPECT_EQ(engine::Quality::level(), 0);  // Start sets the full level
    engine::LogCapture log;
    w->fps = 40.0f;
    w->Step(1.0f / 35);  // 40 * 0.98 + 35 * 0.02 = 39.9
    EXPECT_NEAR(w->fps, 39.9f, 1e-3f);
    EXPECT_FALSE(w->isHighEnd);
    EXPECT_EQ(engine::Quality::level(), 1);
    EXPECT_EQ(w->changeNum, 1);
    // The average keeps sinking toward 35, but the watcher is already low, so no second message
    // may appear. The text checked below still holds 39.9, the average in the frame of the switch.
    for (int i = 0; i < 100; ++i) w->Step(1.0f / 35);
    EXPECT_EQ(log.Count("LOW end fps:"), 1);
    EXPECT_TRUE(log.Contains("LOW end fps:39.9"));
}

TEST_F(DisplayTest, SwitchesUpOnceAboveFiftySixThenASecondFallIsFinal) {
    OptimizeFPS* w = Watcher();
    engine::LogCapture log;
    // Each phase runs long enough to settle; the switch must happen in the first frame that
    // crosses its threshold, never before.
    struct Phase {
        float frameTime;
        bool highAfter;
        int changesAfter;
    };
    // Slow, fast, slow, fast. changeNum counts falls only, so it stays at 1 through the climb, and
    // the last fast phase may not raise the level again.
    const Phase phases[] = {{1.0f / 30, false, 1},
                            {1.0f / 120, true, 1},
                            {1.0f / 30, false, 2},
                            {1.0f / 120, false, 2}};
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.frameTime);
        // After 400 frames only 0.98^400, about 0.0003, of the starting difference is left, so the
        // average has practically reached the frame rate of the phase.
        for (int i = 0; i < 400; ++i) {
            // State and count are copied before Step, but fps is read after it, because the
            // decision uses the average that already includes the current frame.
            const bool wasHigh = w->isHighEnd;
            const int changesBefore = w->changeNum;
            w->Step(p.frameTime);
            const bool mustFall = wasHigh && w->fps < 40;
            // One earlier fall still allows a climb, two do not. The count from before the step is
            // used because a fall in this step would change it.
            const bool mustRise = !wasHigh && w->fps > 56 && changesBefore <= 1;
            ASSERT_EQ(w->isHighEnd, mustFall ? false : (mustRise ? true : wasHigh))
                << "frame " << i;
            ASSERT_EQ(engine::Quality::level(), w->isHighEnd ? 0 : 1);
        }
        EXPECT_EQ(w->isHighEnd, p.highAfter);
        EXPECT_EQ(w->changeNum, p.changesAfter);
    }
    EXPECT_EQ(log.Count("LOW end fps:"), 2);
    EXPECT_EQ(log.Count("high end fps:"), 1);
    // Four phases of 400 steps; the zero-length frame from Watcher is not counted.
    EXPECT_EQ(w->counter, 1600);
}

TEST_F(DisplayTest, ClimbToFiftySixPointOneSwitchesBack) {
    OptimizeFPS* w = Watcher();
    // The average is written directly to skip the settling time: 39 * 0.98 + 30 * 0.02 = 38.82,
    // which is below 40, so a single step switches down.
    w->fps = 39.0f;
    w->Step(1.0f / 30);
    ASSERT_FALSE(w->isHighEnd);
    w->fps = 56.0f;
    w->Step(1.0f / 61);  // 56 * 0.98 + 61 * 0.02 = 56.1
    EXPECT_TRUE(w->isHighEnd);
    EXPECT_EQ(engine::Quality::level(), 0);
}

TEST_F(DisplayTest, FrameOfZeroTimeChangesNothing) {
    OptimizeFPS* w = Watcher();
    // 39 is already below the limit of 40, so a watcher that judged the average in an empty frame
    // would switch down here. Both entries are tried, the direct Step and the scene's update.
    w->fps = 39.0f;
    const int counter = w->counter;
    w->Step(0);
    scene.Tick(0);
    EXPECT_EQ(w->counter, counter);
    EXPECT_FLOAT_EQ(w->fps, 39.0f);
    EXPECT_TRUE(w->isHighEnd);
    EXPECT_EQ(engine::Quality::level(), 0);
}

TEST_F(DisplayTest, UpdateMeasuresRealFrameTime) {
    OptimizeFPS* w = Watcher();
    // At half speed a frame of 1/60 lasts 1/120 in game time, and measuring that would pull the
    // average toward 120. Ten frames cover only about 18 percent of the distance to a new rate, so
    // a result of 60 also shows that the average starts there.
    engine::Time::SetTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) scene.Tick(1.0f / 60);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(w->counter, 10);
    EXPECT_NEAR(w->fps, 60.0f, 1e-3f);
}

TEST_F(DisplayTest, NoLabelUnlessShowFpsIsSet) {
    GameObject* gm = scene.CreateObject("Game Manager");
    GameObject* ui = scene.CreateObject("UI Manager", gm->transform());
    // The parent and its canvas are present, so the missing label is due to the setting and not to
    // a missing place for it.
    ui->AddComponent<engine::Canvas>();
    OptimizeFPS* w = Watcher();
    EXPECT_FALSE(w->debugFPS);
    EXPECT_EQ(w->debugText, nullptr);
    EXPECT_EQ(scene.Find("Game Manager/UI Manager/DebugFPS"), nullptr);
}

TEST_F(DisplayTest, ShowFpsMakesTheLabelUnderTheUiManager) {
    // Has to come before Watcher, whose zero-length tick runs Start and makes the label.
    engine::Preferences::Shared().SetInt("ShowFPS", 1);
    GameObject* gm = scene.CreateObject("Game Manager");
    GameObject* ui = scene.CreateObject("UI Manager", gm->transform());
    ui->AddComponent<engine::Canvas>();
    OptimizeFPS* w = Watcher();
    ASSERT_NE(w->debugText, nullptr);
    GameObject* label = scene.Find("Game Manager/UI Manager/DebugFPS");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->layer(), 5);
    EXPECT_EQ(w->debugText->text, "FPS");
    // Readable, and wholly on screen in the lower-left corner (not centred on the corner).
    EXPECT_GE(w->debugText->fontSize, 30);
    const auto* rect = label->GetComponent<engine::RectTransform>();
    Vec2 corners[4];
    rect->GetScreenCorners(corners);
    for (const Vec2& c : corners) {
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.x, engine::Screen::width() * 0.5f);
        EXPECT_LE(c.y, engine::Screen::height() * 0.5f);
    }
    // Nineteen steps leave the initial text in place. This also depends on the tick in Watcher not
    // being counted, or the text would change one step too early.
    for (int i = 0; i < 19; ++i) w->Step(1.0f / 50);
    EXPECT_EQ(w->debugText->text, "FPS");
    w->Step(1.0f / 50);  // every 20th frame shows the rate with one decimal
    char want[16];
    std::snprintf(want, sizeof want, "%.1f", w->fps);
    EXPECT_EQ(w->debugText->text, want);
}

TEST_F(DisplayTest, LabelWithoutUiManagerLogsAndIsSkipped) {
    OptimizeFPS::developmentBuild = true;
    engine::LogCapture log;
    OptimizeFPS* w = Watcher();
    EXPECT_TRUE(w->debugFPS);
    // The label was asked for but has no parent. The watcher stays usable with a null debugText,
    // so code that writes the text has to check it.
    EXPECT_EQ(w->debugText, nullptr);
    EXPECT_EQ(log.Count("UI Manager not found"), 1);
}

// ---- CameraScript ----

struct CameraCase {
    int w, h;
    float fittedAspect;
};

// Built on DisplayTest, so each screen case also starts from, and returns to, the standard screen
// size.
class CameraFit : public DisplayTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraFit, StandsWhereFortyUnitsFillTheWidth) {
    const CameraCase c = GetParam();
    engine::Screen::SetSize(c.w, c.h);
    GameObject* camObj = scene.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    engine::Camera::SetMain(cam);
    // The x of 20 has to survive the fit; y and z are only starting values that the script
    // replaces.
    camObj->transform()->SetPosition({20, 5, -10});
    auto* fit = camObj->AddComponent<CameraScript>();
    scene.Tick(1.0f / 60);
    // A camera at distance d sees a height of 2 * d * tan(fov / 2) and a width of that times the
    // aspect. Solving for a width of 40 gives d; at 0.5625 the visible height is about 71.1. The
    // factor 0.017453292 turns degrees into radians.
    const float d = 40 / c.fittedAspect / (2 * std::tan(cam->fieldOfView * 0.017453292f / 2));
    EXPECT_FLOAT_EQ(fit->aspect, c.fittedAspect);
    const Vec3 p = camObj->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_NEAR(p.y, d / 2.25f, 1e-3f);
    EXPECT_NEAR(p.z, -d, 1e-3f);
    // The field's side edges land on the screen's sides at 9:16 and narrower, inside them on
    // wider screens; its bottom edge lands on the screen's bottom.
    const float left = cam->WorldToScreenPoint({0, 40, 0}).x;
    const float right = cam->WorldToScreenPoint({40, 40, 0}).x;
    // How many pixels the 40 units should cover. The tablet gives 1536 * (0.5625 / 0.75) = 1152,
    // leaving space at the sides; the two phones give their full 1080.
    const float visible = c.w * (c.fittedAspect / (static_cast<float>(c.w) / c.h));
    EXPECT_NEAR(right - left, visible, 0.5f);
    EXPECT_NEAR(cam->WorldToScreenPoint({20, 0, 0}).y, 0, 0.01f * c.h);
    // The main camera is a process-wide pointer, so it is cleared before the scene that holds the
    // camera goes away.
    engine::Camera::SetMain(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFit,
                         ::testing::Values(CameraCase{1080, 1920, 0.5625f},  // 9:16 phone
                                           CameraCase{1536, 2048, 0.5625f},  // 3:4 tablet
                                           CameraCase{1080, 2400, 0.45f}));  // 9:20 phone

TEST_F(DisplayTest, TabletStandsAsFarAsANineBySixteenPhone) {
    GameObject* camObj = scene.CreateObject("Main Camera");
    engine::Camera::SetMain(camObj->AddComponent<engine::Camera>());
    auto* fit = camObj->AddComponent<CameraScript>();
    engine::Screen::SetSize(1080, 1920);
    scene.Tick(1.0f / 60);
    const Vec3 phone = camObj->transform()->position();
    engine::Screen::SetSize(1536, 2048);
    scene.Tick(1.0f / 60);
    EXPECT_EQ(camObj->transform()->position(), phone);
    EXPECT_FALSE(fit->Fit());  // same fitted aspect: nothing to do
    engine::Screen::SetSize(1080, 2400);
    EXPECT_TRUE(fit->Fit());
    EXPECT_LT(camObj->transform()->position().z, phone.z);  // taller: further away
    engine::Camera::SetMain(nullptr);
}

TEST_F(DisplayTest, CanvasPlaneFollowsTheCamera) {
    GameObject* camObj = scene.CreateObject("Main Camera");
    engine::Camera::SetMain(camObj->AddComponent<engine::Camera>());
    auto* fit = camObj->AddComponent<CameraScript>();
    fit->canvas = scene.CreateObject("Canvas")->AddComponent<engine::Canvas>();
    scene.Tick(1.0f / 60);
    // The camera stands at negative z, so -z is its distance to the plane z = 0, and the canvas
    // plane lies 20 units nearer to the camera than that.
    EXPECT_NEAR(fit->canvas->planeDistance, -camObj->transform()->position().z - 20, 1e-3f);
    engine::Camera::SetMain(nullptr);
}

// ---- SafeZone ----

class SafeZoneTest : public DisplayTest {
  protected:
    SafeZoneTest() {
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<engine::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        GameObject* panelObj = scene.CreateObject("Panel", canvas->transform());
        panel = panelObj->AddComponent<engine::RectTransform>();
        panel->Stretch();
        zone = panelObj->AddComponent<SafeZone>();
        // Only the bottom margin is set here. The top one keeps its default, which the tests
        // expect to be 29.
        zone->bottomMargin = 12;
    }
    engine::RectTransform* panel;
    SafeZone* zone;
};

TEST_F(SafeZoneTest, TallScreenGetsTheMarginsOthersNone) {
    struct Case {
        int w, h;
        float bottom, top;
    };
    // 2400 / 1080 and 1600 / 720 are both about 2.22 and get margins, while exactly 2 does not.
    // The order matters too: the second case shows that insets from a tall screen are taken back.
    // The smaller tall screen gets the same numbers, so they are canvas units and not pixels.
    const Case cases[] = {
        {1080, 2400, 12, 29}, {1080, 1920, 0, 0}, {1080, 2160, 0, 0}, {720, 1600, 12, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        engine::Screen::SetSize(c.w, c.h);
        for (int i = 0; i < 3; ++i) scene.Tick(1.0f / 60);  // a change may take a frame to settle
        EXPECT_FLOAT_EQ(panel->offsetMin().y, c.bottom);
        // The top offset is negative because it is measured from the parent's upper edge, and
        // moving inward means going down.
        EXPECT_FLOAT_EQ(panel->offsetMax().y, -c.top);
        EXPECT_FLOAT_EQ(panel->offsetMin().x, 0);
        EXPECT_FLOAT_EQ(panel->offsetMax().x, 0);
        EXPECT_TRUE(zone->updated);
    }
    EXPECT_EQ(SafeZone::instance, zone);
}

TEST_F(SafeZoneTest, UnchangedSizeIsNotRecomputedUntilAsked) {
    engine::Screen::SetSize(1080, 2400);
    for (int i = 0; i < 3; ++i) scene.Tick(1.0f / 60);
    zone->topMargin = 50;  // no size change: kept as it was
    scene.Tick(1.0f / 60);
    EXPECT_FLOAT_EQ(panel->offsetMax().y, -29);
    // Asks for a new layout although the size is the same; the ticks after it give the change time
    // to reach the panel.
    zone->UpdatePanel();
    for (int i = 0; i < 2; ++i) scene.Tick(1.0f / 60);
    EXPECT_FLOAT_EQ(panel->offsetMax().y, -50);
}

// ---- GradientSprite and ChangeColor ----

TEST_F(DisplayTest, GradientTakesTheThemeColoursOnItsOwnMaterial) {
    GameObject* bg = scene.CreateObject("Background");
    auto* g = bg->AddComponent<GradientSprite>();
    // Nothing was added to the object beforehand, so the component itself has to supply the
    // renderer and its mesh, and does so before the first tick.
    ASSERT_NE(g->canvasRenderer, nullptr);
    ASSERT_NE(g->canvasRenderer->mesh, nullptr);
    EXPECT_EQ(g->canvasRenderer->material()->shader(), engine::ShaderKind::Gradient);
    EXPECT_EQ(GradientSprite::instance, g);
    const engine::Color top{0.2f, 0.4f, 0.9f, 1}, bottom{1, 0.8f, 0.6f, 1};
    g->UpdateGradient(top, bottom);
    EXPECT_EQ(g->canvasRenderer->material()->GetColor("_TopColor"), top);
    EXPECT_EQ(g->canvasRenderer->material()->GetColor("_BottomColor"), bottom);
}

TEST_F(DisplayTest, GradientKeepsAnExistingRenderersMaterialUntouched) {
    GameObject* bg = scene.CreateObject("Background");
    auto* r = bg->AddComponent<engine::MeshRenderer>();
    auto shared = std::make_shared<engine::Material>("Shared", engine::ShaderKind::Unlit);
    r->SetMaterial(shared);
    auto* g = bg->AddComponent<GradientSprite>();
    g->UpdateGradient({1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_EQ(g->canvasRenderer, r);
    // The renderer is kept but its material is replaced by a separate one, so other objects that
    // use the shared material do not pick up the gradient colours.
    EXPECT_NE(r->material(), shared);
    EXPECT_FALSE(shared->HasColor("_TopColor"));
}

TEST_F(DisplayTest, GradientFollowsItsScreenRectangle) {
    auto* canvas = scene.CreateObject("Canvas")->AddComponent<engine::Canvas>();
    auto* rect =
        scene.CreateObject("Rect", canvas->transform())->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {500, 800};
    GameObject* bg = scene.CreateObject("Background");
    auto* g = bg->AddComponent<GradientSprite>();
    g->rectTransform = rect;
    scene.Tick(1.0f / 60);
    // The scale comes out as a fifth of the rectangle's size, 500 / 5 and 800 / 5, with the depth
    // left at 1.
    EXPECT_EQ(bg->transform()->localScale(), (Vec3{100, 160, 1}));
}

TEST_F(DisplayTest, ChangeColorTintsOnceWithoutTouchingSharedMaterial) {
    auto shared = std::make_shared<engine::Material>("Shared");
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    a->AddComponent<engine::MeshRenderer>()->SetMaterial(shared);
    b->AddComponent<engine::MeshRenderer>()->SetMaterial(shared);
    auto* tint = a->AddComponent<ChangeColor>();
    scene.Tick(1.0f / 60);
    EXPECT_FALSE(a->GetComponent<engine::MeshRenderer>()->material()->HasColor("_TintColor"));
    // The flag is a request for one tint: the next tick applies it and clears the flag. The tick
    // before this line shows that nothing is tinted without it.
    tint->_isUpdateColor = true;
    scene.Tick(1.0f / 60);
    EXPECT_FALSE(tint->_isUpdateColor);
    EXPECT_EQ(a->GetComponent<engine::MeshRenderer>()->material()->GetColor("_TintColor"),
              (engine::Color{0, 1, 0, 1}));
    // The tint must go to a material that belongs to A alone; B still has to point at the shared
    // one.
    EXPECT_FALSE(shared->HasColor("_TintColor"));
    EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->material(), shared);
}

}  // namespace

namespace {

TEST_F(DisplayTest, ImageFollowsAWorldObjectOnTheScreen) {
    GameObject* camObj = scene.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    camObj->transform()->SetPosition({20, 22, -50});
    GameObject* word = scene.CreateObject("Logo_zan");
    word->transform()->SetPosition({14, 60, 1.3f});
    word->transform()->SetEulerAngles({0, 0, 30});
    auto* canvas = scene.CreateObject("Canvas")->AddComponent<engine::Canvas>();
    auto* image =
        scene.CreateObject("logo_zan", canvas->transform())->AddComponent<engine::RectTransform>();
    ScreenFollow::Follow(*image, *word->transform(), *cam, 2.0f);
    // The word's depth does not count: the image sits where the point on the sand's face is.
    const Vec3 onFace = cam->WorldToScreenPoint({14, 60, 0});
    EXPECT_NEAR(image->anchoredPosition.x, onFace.x / 2, 1e-3f);
    EXPECT_NEAR(image->anchoredPosition.y, onFace.y / 2, 1e-3f);
    // Shows that the depth of 1.3 really moves the projected point, so the two checks above would
    // fail if Follow used it.
    EXPECT_NE(cam->WorldToScreenPoint({14, 60, 1.3f}).y, onFace.y);
    EXPECT_FLOAT_EQ(image->transform()->localEulerAngles().z, 30);
}

}  // namespace
