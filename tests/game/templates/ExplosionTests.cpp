// The explosion flash: where it lands on the interface canvas, and its three seconds.
// (Kept free of the physics headers: the flash is made of widgets.)
#include <gtest/gtest.h>

#include "actors/ActorHost.h"
#include "actors/Explosion.h"
#include "actors/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "game/templates/Templates.h"
#include "support/PrefabManager.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Stands in for the game. The flash tests use only gameViewRect: with a view set the flash goes
// onto the canvas, with null it stays in the world.
class ScreenHost : public ActorHost {
  public:
    engine::Transform* view = nullptr;
    void BallEnteredBasket(BallScript*, const BallItem&, bool) override {}
    bool TriggerBombExplosion(BombScript*) override { return true; }
    const LevelData* currentLevel() const override { return nullptr; }
    engine::Transform* gameViewRect() const override { return view; }
};

class ExplosionTest : public ::testing::Test {
  protected:
    ExplosionTest() {
        engine::Time::Reset();
        RegisterGameTemplates();
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject* cam = scene.CreateObject("Main Camera");
        // Straight in front of x 20, y 40, so a flash made there projects to the middle of the
        // screen.
        cam->transform()->SetPosition({20, 40, -50});
        engine::Camera::SetMain(cam->AddComponent<engine::Camera>());
        // The instance points at this fixture's own host, so it has to be cleared before the host
        // is destroyed.
        ActorHost::instance.Reset(&host);
    }
    // Runs before the members are destroyed, so the static host and camera pointers never outlast
    // what they point to. The screen size is put back because a test halves it.
    ~ExplosionTest() override {
        ActorHost::instance.Reset();
        engine::Camera::SetMain(nullptr);
        engine::Screen::SetSize(1080, 1920);
    }
    // Needs RegisterGameTemplates to have run, as the template is looked up by name and
    // dereferenced without a check.
    engine::GameObject* Flash(Vec3 at) {
        return Instantiate(*TemplateRegistry::Find("Explosion"), at);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(1.0f / 60);
    }
    engine::Scene scene;
    ScreenHost host;
};

TEST_F(ExplosionTest, SitsOverTheBombOnTheGameScreenAndGoesAfterThreeSeconds) {
    engine::Screen::SetSize(540, 960);  // half the canvas's reference size: 2 units per pixel
    engine::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* view = scene.CreateObject("GameView", canvas->transform());
    view->AddComponent<engine::RectTransform>()->Stretch();
    host.view = view->transform();
    engine::GameObject* centre = Flash({20, 40, 2});
    engine::GameObject* right = Flash({30, 30, 2});
    // The flash is placed during its first frame, so positions are read after this tick.
    Frames(1);
    auto* c = centre->GetComponent<Explosion>();
    auto* r = right->GetComponent<Explosion>();
    EXPECT_EQ(c->currentPos, (Vec3{0, 0, -1}));
    EXPECT_EQ(r->sizeDelta, (Vec2{1080, 1920}));
    // The flash's screen pixel is the bomb's: canvas units are two pixels here.
    const Vec3 px = engine::Camera::main()->WorldToScreenPoint({30, 30, 2});
    // Screen pixels count from a corner and canvas positions from the centre, so half of 540 is
    // taken off before doubling. Pixel 300 would give (300 - 270) * 2 = 60.
    EXPECT_NEAR(r->currentPos.x, (px.x - 270) * 2, 0.01f);
    EXPECT_NEAR(r->currentPos.y, (px.y - 480) * 2, 0.01f);
    EXPECT_EQ(right->transform()->parent(), view->transform());
    EXPECT_EQ(right->GetComponent<engine::RectTransform>()->anchoredPosition,
              (Vec2{r->currentPos.x, r->currentPos.y}));
    EXPECT_EQ(right->layer(), Layers::UI);
    // On the canvas the image replaces the world flash. Showing both would draw the explosion
    // twice.
    EXPECT_FALSE(r->worldFlash->activeSelf());
    // A flash this large would otherwise catch touches meant for the widgets beneath it.
    EXPECT_FALSE(r->image->raycastTarget);
    // With the frame above this makes 179, or 2.98 s, so both flashes are still there. Three more
    // bring it to 3.03 s.
    Frames(60 * 3 - 2);
    EXPECT_EQ(view->transform()->childCount(), 2);
    Frames(3);
    EXPECT_EQ(view->transform()->childCount(), 0);
}

// host.view stays null here, which selects the world flash.
TEST_F(ExplosionTest, WithoutAGameScreenItStaysWhereItWasMade) {
    engine::GameObject* flash = Flash({25, 45, 2});
    Frames(1);
    auto* fx = flash->GetComponent<Explosion>();
    EXPECT_EQ(flash->transform()->parent(), nullptr);
    EXPECT_EQ(flash->transform()->position(), (Vec3{25, 45, 2}));
    // x 25 is 5 to the right of the camera, so the canvas position is still worked out, though the
    // object is not moved to it.
    EXPECT_GT(fx->currentPos.x, 0);
    EXPECT_EQ(fx->sizeDelta, (Vec2{1080, 1920}));
    EXPECT_TRUE(fx->worldFlash->activeSelf());
    // 182 frames in all, just past the three seconds, so the flash also removes itself without a
    // canvas.
    Frames(60 * 3 + 1);
    EXPECT_EQ(scene.Find("Explosion"), nullptr);
}

}  // namespace
