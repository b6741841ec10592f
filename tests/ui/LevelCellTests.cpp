// Carousel cells: the linear progression from the highest level reached, taps, and the
// staggered grow and shrink sequences.
#include "StageTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/widgets/Image.h"
#include "ui/UIManager.h"
#include "ui/stage/StageArt.h"

using stagetest::LevelId;
using stagetest::StageFixture;

namespace {

// Drives the carousel's cells through a picker and checks their sprites, colours, flags, taps and
// scale over time. Start lays out stages by their number of levels, picker->Init fills the cards,
// and the tests then read the cells or step frames. The level reached and the level being played
// are set before Init, because the cells are read straight after it. Colours are compared by red,
// green and blue, so a difference in alpha does not fail a test.
bool SameColor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Two stages of 4 and 8 levels put running numbers 1 to 4 on the first card and 5 to 12 on the
// second. The level reached, 5, is therefore LevelId(2, 1), the first cell of the second card.
class ProgressionTest : public StageFixture {
  protected:
    void SetUp() override {
        Start({{4}, {8}});
        SetReached(5);
    }
};

TEST_F(ProgressionTest, CellsFollowTheHighestLevelReachedWhateverTheDatabaseSays) {
    // The database says otherwise for two cells; the running numbers win.
    gm().localDB->DidSolveLevel(LevelId(2, 3));  // running number 7
    // Both entries contradict the level reached: 7 is solved although it lies above 5, and 2 is
    // locked although it lies below. A cell that took its state from the database would fail one
    // of the branches below.
    gm().localDB->LockLevel(LevelId(1, 2));      // running number 2
    struct Case {
        const char* what;
        int playersLevel;
        engine::Color cell5;
        bool marker;
    };
    // The rows differ in the level being played. The first plays running number 5 itself and
    // expects the current colour with the marker; the second plays number 2, so cell 5 stays open
    // but takes the skipped colour and loses the marker.
    for (const Case& c :
         {Case{"playing cell 5", LevelId(2, 1), StageArt::kCurrent, true},
          Case{"playing another level", LevelId(1, 2), StageArt::kSkipped, false}}) {
        SCOPED_TRACE(c.what);
        SetPlayersLevel(c.playersLevel);
        picker->Init();
        for (int card = 0; card < 2; ++card)
            for (LevelCellScript* cell : Card(card).cells) {
                // This number runs on across the cards, so the second card's first cell is 5 and
                // not 1.
                const int n = cell->_CurrentLevel;
                SCOPED_TRACE(n);
                if (n < 5) {
                    EXPECT_EQ(cell->statusImage->sprite, cell->checkSprite);
                    EXPECT_TRUE(SameColor(cell->buttonImage->color, cell->solvedColor));
                    EXPECT_TRUE(cell->solved && cell->unlocked);
                } else if (n == 5) {
                    EXPECT_EQ(cell->statusImage->sprite, cell->playSprite);
                    EXPECT_TRUE(SameColor(cell->buttonImage->color, c.cell5));
                    EXPECT_EQ(cell->currentImage->activeSelf(), c.marker);
                    EXPECT_TRUE(cell->unlocked && !cell->solved);
                } else {
                    EXPECT_EQ(cell->statusImage->sprite, cell->lockSprite);
                    EXPECT_TRUE(SameColor(cell->buttonImage->color, cell->lockedColor));
                    EXPECT_FALSE(cell->unlocked);
                }
            }
    }
}

TEST_F(ProgressionTest, TapOnAnOpenCellPlaysItAndOnALockedCellOnlyLogs) {
    SetPlayersLevel(LevelId(2, 1));
    picker->Init();
    UIManager::StateDidChange_(GameState::stageView);
    engine::LogCapture log;
    // Number 6 is one past the level reached, the nearest cell that is still locked. State and
    // stored level must both stay as they were.
    Cell(1, 1).LevelCellButtonTapped();  // running number 6
    EXPECT_TRUE(log.Contains("Level was locked, hold down ALT to unlock it"));
    EXPECT_EQ(UIManager::state_, GameState::stageView);
    EXPECT_EQ(gm().playerData->level_id, LevelId(2, 1));

    // Number 3 lies below the level reached, so it opens although the player is on number 5.
    Cell(0, 2).LevelCellButtonTapped();  // running number 3
    EXPECT_EQ(UIManager::state_, GameState::gameView);
    EXPECT_EQ(gm()._CurrentLevelPlay, 3);
    EXPECT_EQ(gm().playerData->level_id, LevelId(1, 3));
    EXPECT_TRUE(log.Contains("Level cell tapped:" + std::to_string(LevelId(1, 3))));
}

// First frame at which each cell's scale leaves its starting value, in seconds after `from`.
std::vector<float> StartTimes(StageFixture& f, const std::vector<LevelCellScript*>& cells,
                              float from, float until) {
    // A start of -1 marks a cell that has not moved yet. It is overwritten once, which keeps the
    // first change and not a later one.
    std::vector<float> start(cells.size(), -1), initial;
    for (LevelCellScript* c : cells) initial.push_back(c->transform()->localScale().x);
    while (engine::Time::time() - from < until) {
        f.session->Frame();
        for (size_t i = 0; i < cells.size(); ++i)
            if (start[i] < 0 && cells[i]->transform()->localScale().x != initial[i])
                start[i] = engine::Time::time() - from;
    }
    return start;
}

// With 0.02 s between neighbours, twelve cells spread over 11 * 0.02 = 0.22 s. Growing runs from
// cell 0 to 11 and shrinking from 11 to 0.
TEST_F(StageFixture, TwelveCellsGrowAndShrinkStaggeredInOppositeOrders) {
    Start({{12}});
    picker->Init();
    StageScript& card = Card(0);
    // Puts the cells at their hidden size first, so that any growth shows up as a change of scale.
    card.HideNow();
    const float frame = 1.0f / 60.0f;
    float from = engine::Time::time();
    card.Show();
    std::vector<float> grow = StartTimes(*this, card.cells, from, 0.4f);
    // A sequence resumes at the first frame after its wait; the first scale change is applied
    // at the end of that frame.
    EXPECT_NEAR(grow[11] - grow[0], 0.22f, frame + 1e-4f);
    EXPECT_LT(grow[0], 2 * frame + 1e-4f);
    for (size_t i = 1; i < grow.size(); ++i) EXPECT_GE(grow[i], grow[i - 1]) << i;
    Frames(40);
    for (LevelCellScript* c : card.cells) EXPECT_FLOAT_EQ(ScaleOf(*c), 1.0f);

    from = engine::Time::time();
    card.Hide();
    std::vector<float> shrink = StartTimes(*this, card.cells, from, 0.5f);
    // Shrinking waits one step even for the cell that goes first: 0.02 s for cell 11 and 12 * 0.02
    // = 0.24 s for cell 0. The extra frame in the expected value centres the tolerance on a start
    // seen up to two frames late.
    EXPECT_NEAR(shrink[11], 0.02f + frame, frame + 1e-4f);
    EXPECT_NEAR(shrink[0], 0.24f + frame, frame + 1e-4f);
    EXPECT_NEAR(shrink[0] - shrink[11], 0.22f, frame + 1e-4f);
    Frames(30);
    for (LevelCellScript* c : card.cells)
        EXPECT_FLOAT_EQ(ScaleOf(*c), LevelCellScript::kHiddenScale);
}

TEST_F(StageFixture, ACellShownWhileShrinkingGrowsFromItsCurrentSize) {
    Start({{1}});
    picker->Init();
    LevelCellScript& cell = Cell(0, 0);
    cell.ShowNow();
    cell.Hide(0);
    Frames(6);
    const float mid = ScaleOf(cell);
    // The cell must really be between the two sizes here, or the comparison with `mid` would prove
    // nothing.
    ASSERT_LT(mid, 0.95f);
    ASSERT_GT(mid, 0.05f);
    cell.Show(0);
    Frames(2);
    // Growing from 0.0001 would have put it far below `mid` after two frames.
    EXPECT_GE(ScaleOf(cell), mid);
    // The upper bound rules out a jump straight to full size.
    EXPECT_LT(ScaleOf(cell), mid + 0.1f);
    Frames(40);
    EXPECT_FLOAT_EQ(ScaleOf(cell), 1.0f);
}

}  // namespace
