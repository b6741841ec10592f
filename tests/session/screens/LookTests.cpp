// How play and the stage screen look where it was wrong: balls sit whole in their start holes,
// and every stage's level grid has a solid backing of its own under all of its cells.
#include <gtest/gtest.h>

#include <algorithm>

#include "actors/BallScript.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "game/templates/Tuning.h"
#include "tests/session/play/GameTestSupport.h"
#include "ui/MainView.h"
#include "ui/StageView.h"
#include "ui/stage/LevelCellScript.h"
#include "ui/stage/StagePicker2.h"
#include "ui/stage/StageScreen.h"
#include "ui/stage/StageScript.h"

using namespace gametest;

namespace {

class LookTest : public GameFixture {};

// The camera looks up at the top of the field: a ball whose front lies behind the sand's face
// has its lower part hidden by the rim of its start hole.
TEST_F(LookTest, BallsStartWithTheirFrontAtTheSandsFace) {
    StartGame({{9501, FixtureLevel("two_balls_wall")}});
    session->EnterLevel(9501);
    session->RunSeconds(1.0f);
    int balls = 0;
    for (engine::GameObject* o : gm().inPlay.levelObjects) {
        if (!o->GetComponent<BallScript>()) continue;
        ++balls;
        const float front = o->transform()->position().z - Tuning::kBallRadius;
        EXPECT_LE(front, 0.0f) << "the ball's front is behind the face of the sand";
        EXPECT_GT(o->transform()->position().z, 0.0f) << "the ball stays in the sand's hole";
    }
    EXPECT_EQ(balls, 2);
}

void ScreenBox(engine::GameObject* o, engine::Vec2* lo, engine::Vec2* hi) {
    engine::Vec2 c[4];
    o->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
    *lo = *hi = c[0];
    for (const engine::Vec2& p : c) {
        *lo = engine::Vec2{std::min(lo->x, p.x), std::min(lo->y, p.y)};
        *hi = engine::Vec2{std::max(hi->x, p.x), std::max(hi->y, p.y)};
    }
}

TEST_F(LookTest, EveryStagesGridHasASolidBackingUnderAllItsCells) {
    StartGame();
    UIManager::StateDidChange_(GameState::stageView);
    session->RunSeconds(0.2f);
    ASSERT_TRUE(StageView::instance && StageView::instance->screen);
    int cards = 0;
    for (StageScript* card : StageView::instance->screen->stagePicker->stageSections) {
        SCOPED_TRACE(card->stage_id);
        if (card->cells.empty()) continue;
        ++cards;
        ASSERT_TRUE(card->gridWell);
        const auto* well = card->gridWell->gameObject()->GetComponent<engine::Image>();
        ASSERT_TRUE(well);
        EXPECT_EQ(well->color.a, 1.0f) << "the stage's picture does not show through the grid";
        engine::Vec2 wlo, whi;
        ScreenBox(card->gridWell->gameObject(), &wlo, &whi);
        for (LevelCellScript* cell : card->cells) {
            engine::Vec2 lo, hi;
            ScreenBox(cell->gameObject(), &lo, &hi);
            EXPECT_TRUE(lo.x >= wlo.x && lo.y >= wlo.y && hi.x <= whi.x && hi.y <= whi.y)
                << "cell " << cell->level_id << " lies on the backing";
        }
    }
    EXPECT_GE(cards, 8);
}

// The title's two plates, "ZAN" and "DOR", meet: on tall screens the title level draws them
// larger, and a gap between them split the name in two.
TEST_F(LookTest, TheTitlesWordsMeetOnEveryScreenShape) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{1200, 1600}}) {
        session.reset();
        StartGame({}, w, h);
        session->RunSeconds(1.0f);
        MainView* view = MainView::instance;
        ASSERT_TRUE(view && view->logo_zan && view->logo_dor);
        engine::Vec2 zlo, zhi, dlo, dhi;
        ScreenBox(view->logo_zan->gameObject(), &zlo, &zhi);
        ScreenBox(view->logo_dor->gameObject(), &dlo, &dhi);
        EXPECT_NEAR(dlo.x, zhi.x, 2.0f) << w << "x" << h << ": the plates meet";
        EXPECT_NEAR((zlo.y + zhi.y) / 2, (dlo.y + dhi.y) / 2, 2.0f) << "on one line";
    }
}

}  // namespace
