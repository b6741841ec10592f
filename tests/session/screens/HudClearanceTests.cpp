// Nothing of the play screen's interface covers what the player must see: for every level of
// the catalogue and every screen shape the tests play on, the top bar's buttons and the skip
// button (shown, as a stuck player sees it) stay clear of each ball, basket and star and of
// every point the level's hint digs through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Render.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/templates/Tuning.h"
#include "tests/session/play/GameTestSupport.h"
#include "ui/GameView.h"
#include "ui/SkipButton.h"

using namespace gametest;
using engine::Vec2;
using engine::Vec3;

namespace {

struct Box {
    std::string name;
    Vec2 min, max;  // screen pixels
};

struct Thing {
    std::string what;
    Vec2 at;  // world units
    float radius;
};

// Screen boxes of the drawn widgets under `root` (active, with an image or a text).
void CollectWidgets(engine::Transform* root, std::vector<Box>* out) {
    engine::GameObject* obj = root->gameObject();
    if (!obj->activeInHierarchy()) return;
    auto* rect = obj->GetComponent<engine::RectTransform>();
    const bool drawn = obj->GetComponent<engine::Image>() || obj->GetComponent<engine::Text>();
    if (rect && drawn) {
        Vec2 c[4];
        rect->GetScreenCorners(c);
        Box b{obj->name(), c[0], c[0]};
        for (const Vec2& p : c) {
            b.min = Vec2{std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
            b.max = Vec2{std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        }
        out->push_back(b);
    }
    for (engine::Transform* child : root->children()) CollectWidgets(child, out);
}

// What the player must see on `level`: its balls, baskets and stars and the hint's path.
std::vector<Thing> ThingsToSee(const LevelData& level) {
    std::vector<Thing> out;
    for (const BallItem& b : level.ballItems) {
        out.push_back({"ball", b.startPos, 1.3f});
        out.push_back({"basket", b.basketPos + Vec2{0, 0.85f}, 2.6f});
    }
    for (const Obstacle& o : level.obstacles)
        if (o.type == ObstacleType::Star) out.push_back({"star", o.pos, Tuning::kStarRadius});
    for (const SolutionSection& s : level.solution.sectionList)
        for (const DragPos& d : s.dragList) out.push_back({"hint path", d.ToVector2(), 0.5f});
    return out;
}

float DistanceToBox(Vec2 p, const Box& b) {
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dy = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
    return std::sqrt(dx * dx + dy * dy);
}

class HudClearanceTest : public GameFixture, public ::testing::WithParamInterface<Vec2> {};

TEST_P(HudClearanceTest, TheInterfaceCoversNothingOfAnyShippedLevel) {
    const int w = static_cast<int>(GetParam().x), h = static_cast<int>(GetParam().y);
    StartGame({}, w, h);
    LocalDB& db = *gm().localDB;
    int checked = 0;
    for (const Stage& stage : db.GetStages()) {
        if (stage.state != 2) continue;
        for (const Level& record : db.GetStageLevels(stage.id)) {
            if (record.state != 2) continue;
            session->EnterLevel(record.id);
            GameView& view = *GameView::instance;
            view.skipButton->Show();
            session->RunSeconds(0.7f);
            std::vector<Box> widgets;
            for (engine::Transform* t : view.container->transform()->children())
                if (t->gameObject()->name() == "Top Bar" || t->gameObject()->name() == "Skip Slot")
                    CollectWidgets(t, &widgets);
            ASSERT_TRUE(std::any_of(widgets.begin(), widgets.end(), [](const Box& b) {
                return b.name == "skip";
            })) << "the skip button is looked at where it shows";
            engine::Camera* cam = engine::Camera::main();
            for (const Thing& thing : ThingsToSee(*gm().inPlay.levelData)) {
                const Vec3 c = cam->WorldToScreenPoint(Vec3{thing.at.x, thing.at.y, 0});
                const Vec3 e =
                    cam->WorldToScreenPoint(Vec3{thing.at.x + thing.radius, thing.at.y, 0});
                const float r = std::fabs(e.x - c.x);
                for (const Box& b : widgets)
                    EXPECT_GT(DistanceToBox(Vec2{c.x, c.y}, b), r)
                        << "level " << record.id << " at " << w << "x" << h << ": the " << b.name
                        << " covers the " << thing.what << " at (" << thing.at.x << ", "
                        << thing.at.y << ")";
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100) << "every live level of the catalogue is looked at";
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudClearanceTest,
                         ::testing::Values(Vec2{1080, 1920}, Vec2{1080, 2340}, Vec2{1200, 1600},
                                           Vec2{1280, 720}, Vec2{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
