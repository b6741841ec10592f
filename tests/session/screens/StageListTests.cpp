// The vertical stage list: building, unlocking on the same pass, the developer lock toggle,
// and the scroll to the current level's cell.
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutGroup.h"
#include "engine/widgets/Text.h"
#include "support/GameSettings.h"
#include "tests/session/screens/StageTestSupport.h"
#include "ui/UIManager.h"
#include "ui/stage/LevelCellButtonScript.h"
#include "ui/stage/StageGridScript.h"
#include "ui/stage/StageSectionScript.h"

using stagetest::LevelId;
using stagetest::StageFixture;

namespace {

// Drives the stage list of a real session and reads the results back from widgets, database rows
// and the global interface state. The helpers reach into sections that exist only after
// ShowList(true), so each test calls Start, sets score or current level, and shows the list before
// using them. Positions are read after a few frames have run.
class StageListTest : public StageFixture {
  protected:
    StageSectionScript& Section(int k) {
        engine::Transform* t = screen->stageGrid->transform()->GetChild(k);
        return *t->gameObject()->GetComponent<StageSectionScript>();
    }
    // Both indices count from zero while level ids and labels count from one: ListCell(1, 2) is
    // the cell of LevelId(2, 3), which is 90203. An index past the section's cells throws instead
    // of reading outside them.
    LevelCellButtonScript& ListCell(int section, int i) {
        return *Section(section).cells.at(static_cast<size_t>(i));
    }
    void TearDown() override {
        // The flag is global and outlives the session, so a test that sets it would otherwise
        // change how taps behave in the tests after it.
        GameSettings::developerMode = false;
        StageFixture::TearDown();
    }
};

TEST_F(StageListTest, BuildsOneSectionPerStageWhenFirstShown) {
    // Each pair is a level count and a score threshold: {7, 2} is seven levels that open at score
    // 2.
    Start({{3}, {7, 2}, {5, 4}});
    // Start alone builds no sections; the first showing does.
    EXPECT_FALSE(screen->stageGrid->populated);
    screen->ShowList(true);
    ASSERT_EQ(screen->stageGrid->transform()->childCount(), 3);
    EXPECT_EQ(Section(1).stageTitle->text, "2. Stage 2");
    EXPECT_EQ(Section(1).cells.size(), 7u);
    EXPECT_EQ(ListCell(1, 2).levelLabel->text, "2-3");
    EXPECT_EQ(ListCell(1, 2).gameObject()->name(), "level " + std::to_string(LevelId(2, 3)));
    // Shown again, it keeps its sections.
    screen->ShowList(false);
    screen->ShowList(true);
    EXPECT_EQ(screen->stageGrid->transform()->childCount(), 3);
}

TEST_F(StageListTest, AStageReachedByScoreShowsItsFirstLevelOpenOnTheSamePass) {
    Start({{3}, {3, 2}, {3, 4}});
    // The score equals stage 2's threshold, so this also covers the boundary: reaching the number
    // is enough.
    gm().playerData->SetScore(2);
    screen->ShowList(true);
    EXPECT_TRUE(ListCell(1, 0).unlocked);
    EXPECT_EQ(ListCell(1, 0).statusImage->sprite, ListCell(1, 0).playSprite);
    // The unlock has to reach the database as well as the cell's look.
    EXPECT_EQ(gm().localDB->GetLevelStats(LevelId(2, 1))->unlocked, 1);
    EXPECT_FALSE(ListCell(1, 1).unlocked);
    // One point short of stage 3.
    EXPECT_FALSE(ListCell(2, 0).unlocked);
    EXPECT_EQ(ListCell(2, 0).statusImage->sprite, ListCell(2, 0).lockSprite);
}

TEST_F(StageListTest, AltTogglesTheLockOnlyInDeveloperMode) {
    Start({{3}});
    UIManager::StateDidChange_(GameState::stageView);
    screen->ShowList(true);
    session->scene().input().SetKeyDown(engine::kKeyLeftAlt, true);

    // A player holding Alt just plays the level.
    GameSettings::developerMode = false;
    ListCell(0, 0).LevelCellButtonTapped();
    EXPECT_EQ(UIManager::state_, GameState::gameView);
    EXPECT_EQ(gm().localDB->GetLevelStats(LevelId(1, 1))->unlocked, 1);

    // The tap above moved the state to gameView. It has to be put back, or the check that a toggle
    // stays on the stage screen could not pass.
    UIManager::StateDidChange_(GameState::stageView);
    GameSettings::developerMode = true;
    ListCell(0, 0).LevelCellButtonTapped();
    EXPECT_EQ(UIManager::state_, GameState::stageView);
    EXPECT_EQ(gm().localDB->GetLevelStats(LevelId(1, 1))->unlocked, 0);
    EXPECT_EQ(ListCell(0, 0).statusImage->sprite, ListCell(0, 0).lockSprite);
    // A level without a statistics row is unlocked by the toggle.
    ListCell(0, 2).LevelCellButtonTapped();
    EXPECT_EQ(gm().localDB->GetLevelStats(LevelId(1, 3))->unlocked, 1);
    EXPECT_EQ(ListCell(0, 2).statusImage->sprite, ListCell(0, 2).playSprite);

    // Without Alt, the locked cell only logs.
    session->scene().input().SetKeyDown(engine::kKeyLeftAlt, false);
    engine::LogCapture log;
    ListCell(0, 0).LevelCellButtonTapped();
    EXPECT_TRUE(log.Contains("Level was locked, hold down ALT to unlock it"));
    EXPECT_EQ(UIManager::state_, GameState::stageView);
}

TEST_F(StageListTest, OpeningTheListScrollsTheCurrentLevelIntoTheMiddle) {
    // Eight long stages put plenty of content above and below stage 6, so its cell can reach the
    // middle without the scroll being stopped at either end.
    Start({{15}, {15}, {15}, {15}, {15}, {15}, {15}, {15}});
    const int current = LevelId(6, 8);
    // Must come before ShowList, which picks the button of the current level.
    SetPlayersLevel(current);
    screen->ShowList(true);
    ASSERT_TRUE(screen->levelButton);
    EXPECT_EQ(screen->levelButton->level_id, current);
    EXPECT_TRUE(screen->levelButton->currentImage->activeSelf());
    Frames(2);
    auto* content = screen->layout->gameObject()->GetComponent<engine::RectTransform>();
    EXPECT_GT(content->anchoredPosition.y, 0);
    // The cell's centre sits at the middle of the list's viewport.
    auto* viewport = content->parentRect();
    const float cellY = screen->levelButton->gameObject()
                            ->GetComponent<engine::RectTransform>()
                            ->screenPosition()
                            .y;
    engine::Vec2 corners[4];
    // Corners 0 and 2 are diagonal opposites, so the mean of their heights is the viewport's
    // centre.
    viewport->GetScreenCorners(corners);
    EXPECT_NEAR(cellY, (corners[0].y + corners[2].y) / 2, 2.0f);
}

TEST_F(StageListTest, DraggingScrollsTheListBetweenItsTopAndItsEnd) {
    Start({{15}, {15}, {15}, {15}, {15}, {15}, {15}, {15}});
    screen->ShowList(true);
    Frames(2);
    auto* content = screen->layout->gameObject()->GetComponent<engine::RectTransform>();
    auto* scroller = screen->list->GetComponent<ListScroller>();
    // Drag deltas are screen pixels, anchored positions are canvas units. At a scale factor of
    // 0.5, a drag of 300 pixels moves the content 600 units.
    const float perPixel = 1.0f / content->canvas()->scaleFactor();
    // Showing the list may already have scrolled it, so the drag is measured from a known top.
    content->anchoredPosition.y = 0;
    engine::PointerEventData e;
    e.delta = engine::Vec2{0, 300};  // the finger moves up: the list follows it
    scroller->OnDrag(e);
    EXPECT_NEAR(content->anchoredPosition.y, 300 * perPixel, 1e-3f);
    e.delta = engine::Vec2{0, 1e6f};
    scroller->OnDrag(e);
    // The furthest scroll is the content's height less the viewport's: 3000 units in a view of
    // 1000 would stop at 2000. The huge drags in both directions must be held to this range.
    const float end = content->rect().height - content->parentRect()->rect().height;
    EXPECT_GT(end, 1000);  // eight stages do not fit one screen
    EXPECT_NEAR(content->anchoredPosition.y, end, 1e-3f);
    e.delta = engine::Vec2{0, -1e6f};
    scroller->OnDrag(e);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);

    // A flick: the list coasts on after the finger lifts and comes to rest inside its range.
    scroller->OnBeginDrag({});
    e.delta = engine::Vec2{0, 40};
    for (int i = 0; i < 4; ++i) {
        scroller->OnDrag(e);
        // A frame passes between drags so that the movement is spread over time, as a finger's is.
        Frames(1);
    }
    scroller->OnEndDrag({});
    // Taken after the finger lifts, so the distance checked below comes from coasting alone and
    // not from the four drags.
    const float released = content->anchoredPosition.y;
    Frames(10);
    const float coasted = content->anchoredPosition.y;
    EXPECT_GT(coasted, released + 50);
    Frames(180);
    EXPECT_FALSE(scroller->coasting);
    EXPECT_LE(content->anchoredPosition.y, end);
    EXPECT_GT(content->anchoredPosition.y, coasted);
    // A new touch stops the coasting at once.
    scroller->OnEndDrag({});
    scroller->OnBeginDrag({});
    EXPECT_FALSE(scroller->coasting);
}

}  // namespace

namespace {

TEST_F(StageListTest, BackLeavesTheListForTheCarouselThenTheScreenForTheTitle) {
    Start({{3}});
    UIManager::StateDidChange_(GameState::mainView);
    UIManager::StateDidChange_(GameState::stageView);
    screen->ShowList(true);
    // The first press is used up by closing the list, so the state stays at stageView; only the
    // second press leaves the screen.
    StageView::instance->BackKeyPressed();
    EXPECT_FALSE(screen->listShown());
    EXPECT_TRUE(screen->carousel->activeSelf());
    EXPECT_EQ(UIManager::state_, GameState::stageView);
    StageView::instance->BackKeyPressed();
    EXPECT_EQ(UIManager::state_, GameState::mainView);
}

}  // namespace
