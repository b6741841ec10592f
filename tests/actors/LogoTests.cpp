// The title logo's words hand their objects to the main view every frame.
#include <gtest/gtest.h>

#include <vector>

#include "actors/LogoScripts.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

// Keeps each handed-over object in call order, so the test can check both how often a word reports
// and which object it passes.
class FakeLogoView : public LogoView {
  public:
    std::vector<engine::GameObject*> zan, dor;
    void UpdateLogoZan(engine::GameObject* obj) override { zan.push_back(obj); }
    void UpdateLogoDor(engine::GameObject* obj) override { dor.push_back(obj); }
};

TEST(LogoWords, EachWordReportsItsOwnObjectEveryFrame) {
    engine::Time::Reset();
    engine::Scene scene;
    FakeLogoView view;
    LogoView::instance.Reset(&view);
    engine::GameObject* zanObj = scene.CreateObject("Logo_zan");
    engine::GameObject* dorObj = scene.CreateObject("Logo_dor");
    auto* zan = zanObj->AddComponent<LogoZanScript>();
    auto* dor = dorObj->AddComponent<LogoDorScript>();
    // Both words start off unit scale, so the checks below prove that Setup itself puts the scale
    // back to 1.
    for (auto* t : {zanObj->transform(), dorObj->transform()}) t->SetLocalScale({1.2f, 1.2f, 1.2f});
    Obstacle o;
    o.type = ObstacleType::Logo_zan;
    zan->Setup(o, 0);
    o.type = ObstacleType::Logo_dor;
    dor->Setup(o, 1);
    EXPECT_EQ(zanObj->transform()->localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(dorObj->transform()->localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(zan->index, 0);
    EXPECT_EQ(dor->index, 1);
    for (int i = 0; i < 3; ++i) scene.Tick(1.0f / 60);
    // Three ticks must give exactly three entries with the same pointer; a second report in one
    // frame or the other word's object breaks the equality.
    EXPECT_EQ(view.zan, (std::vector<engine::GameObject*>(3, zanObj)));
    EXPECT_EQ(view.dor, (std::vector<engine::GameObject*>(3, dorObj)));
    // Unregisters the view while it is still alive. The fourth tick then leaves the count at 3.
    LogoView::instance.Reset();
    scene.Tick(1.0f / 60);  // without a view the words carry on silently
    EXPECT_EQ(view.zan.size(), 3u);
}

}  // namespace
