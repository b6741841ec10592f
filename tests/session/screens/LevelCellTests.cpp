// Carousel cells: the linear progression from the highest level reached, taps, and the
// staggered grow and shrink sequences.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/AutoplayBot.h"
#include "tests/session/screens/StageTestSupport.h"
#include "ui/LevelCompleteView.h"
#include "ui/UIManager.h"
#include "ui/stage/StageArt.h"

using stagetest::LevelId;
using stagetest::StageFixture;

namespace {

bool SameColor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class ProgressionTest : public StageFixture {
  protected:
    void SetUp() override {
        Start({{4}, {8}});
        SetReached(5);
    }
};

TEST_F(ProgressionTest, CellsFollowTheHighestLevelReachedAndWhatTheDatabaseOpened) {
    // The database solved cell 7 and opened cell 8 beyond the highest level reached: they show
    // so. It locked cell 2, below it: the running order keeps that one open.
    gm().localDB->DidSolveLevel(LevelId(2, 3));  // running number 7
    gm().localDB->UnlockLevel(LevelId(2, 4));    // running number 8
    gm().localDB->LockLevel(LevelId(1, 2));      // running number 2
    struct Case {
        const char* what;
        int playersLevel;
        engine::Color cell5;
        bool marker;
    };
    for (const Case& c :
         {Case{"playing cell 5", LevelId(2, 1), StageArt::kCurrent, true},
          Case{"playing another level", LevelId(1, 2), StageArt::kSkipped, false}}) {
        SCOPED_TRACE(c.what);
        SetPlayersLevel(c.playersLevel);
        picker->Init();
        for (int card = 0; card < 2; ++card)
            for (LevelCellScript* cell : Card(card).cells) {
                const int n = cell->_CurrentLevel;
                SCOPED_TRACE(n);
                if (n < 5 || n == 7) {
                    EXPECT_EQ(cell->statusImage->sprite, cell->checkSprite);
                    EXPECT_TRUE(SameColor(cell->buttonImage->color, cell->solvedColor));
                    EXPECT_TRUE(cell->solved && cell->unlocked);
                } else if (n == 5 || n == 8) {
                    EXPECT_EQ(cell->statusImage->sprite, cell->playSprite);
                    EXPECT_TRUE(
                        SameColor(cell->buttonImage->color, n == 5 ? c.cell5 : StageArt::kSkipped));
                    if (n == 5) {
                        EXPECT_EQ(cell->currentImage->activeSelf(), c.marker);
                    }
                    EXPECT_TRUE(cell->unlocked && !cell->solved);
                } else {
                    EXPECT_EQ(cell->statusImage->sprite, cell->lockSprite);
                    EXPECT_TRUE(SameColor(cell->buttonImage->color, cell->lockedColor));
                    EXPECT_FALSE(cell->unlocked);
                }
            }
    }
}

TEST_F(ProgressionTest, TapOnAnOpenCellPlaysItAndALockedCellShakesAndSaysWhatOpensIt) {
    SetPlayersLevel(LevelId(2, 1));
    picker->Init();
    UIManager::StateDidChange_(GameState::stageView);
    LevelCellScript& locked = Cell(1, 1);  // running number 6
    auto* face = locked.buttonImage->gameObject()->GetComponent<engine::RectTransform>();
    locked.LevelCellButtonTapped();
    EXPECT_EQ(UIManager::state_, GameState::stageView);
    EXPECT_EQ(gm().playerData->level_id, LevelId(2, 1));
    EXPECT_EQ(session->ui().toastText, "Solve 2-1 first");
    float furthest = 0;
    for (float t = 0; t < LevelCellScript::kShakeSeconds; t += 1.0f / 60) {
        session->Frame();
        furthest = std::max(furthest, std::fabs(face->anchoredPosition.x));
    }
    Frames(3);
    EXPECT_GT(furthest, face->sizeDelta.x * 0.05f) << "it shook";
    EXPECT_FLOAT_EQ(face->anchoredPosition.x, 0) << "and came back to its place";

    Cell(0, 2).LevelCellButtonTapped();  // running number 3
    EXPECT_EQ(UIManager::state_, GameState::gameView);
    EXPECT_EQ(gm().inPlay._CurrentLevelPlay, 3);
    EXPECT_EQ(gm().playerData->level_id, LevelId(1, 3));
}

TEST_F(StageFixture, ALockedCellSaysWhatOpensIt) {
    Start({{3}, {3, 4}});
    LocalDB& db = *gm().localDB;
    struct Case {
        int level, score;
        const char* says;
    } cases[] = {
        {LevelId(1, 3), 0, "Solve 1-2 first"},
        {LevelId(2, 1), 2, "Score 4 to open this stage"},
        {LevelId(2, 3), 2, "Score 4 to open this stage"},
        {LevelId(2, 3), 4, "Solve 2-2 first"},
        {LevelId(1, 1), 0, ""},  // the first of an open stage: nothing holds it
    };
    for (const Case& c : cases) {
        gm().playerData->SetScore(c.score);
        if (c.score >= 4) db.CheckUnlockStages(c.score);
        EXPECT_EQ(LevelCellScript::LockedReason(gm(), c.level), c.says) << c.level;
    }
}

// The stage a solve opened by score is playable at once, though the highest level reached is
// still in the stage before.
TEST_F(StageFixture, AStageTheScoreOpenedOpensItsFirstCell) {
    Start({{5}, {4, 3}});
    for (int p = 1; p <= 3; ++p) gm().localDB->DidSolveLevel(LevelId(1, p));
    SetReached(4);
    UIManager::StateDidChange_(GameState::mainView);
    UIManager::StateDidChange_(GameState::stageView);
    LevelCellScript& first = Cell(1, 0);
    EXPECT_FALSE(gm().localDB->IsStageLocked(2));
    EXPECT_TRUE(first.unlocked);
    EXPECT_EQ(first.statusImage->sprite, first.playSprite);
    EXPECT_FALSE(Cell(1, 1).unlocked);
    first.LevelCellButtonTapped();
    EXPECT_EQ(UIManager::state_, GameState::gameView);
    EXPECT_EQ(gm().playerData->level_id, LevelId(2, 1));
}

// First frame at which each cell's scale leaves its starting value, in seconds after `from`.
std::vector<float> StartTimes(StageFixture& f, const std::vector<LevelCellScript*>& cells,
                              float from, float until) {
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

TEST_F(StageFixture, TwelveCellsGrowAndShrinkStaggeredInOppositeOrders) {
    Start({{12}});
    picker->Init();
    StageScript& card = Card(0);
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
    ASSERT_LT(mid, 0.95f);
    ASSERT_GT(mid, 0.05f);
    cell.Show(0);
    Frames(2);
    // Growing from 0.0001 would have put it far below `mid` after two frames.
    EXPECT_GE(ScaleOf(cell), mid);
    EXPECT_LT(ScaleOf(cell), mid + 0.1f);
    Frames(40);
    EXPECT_FLOAT_EQ(ScaleOf(cell), 1.0f);
}

}  // namespace

namespace {

// The level-complete panel's stage block, after real solves through the hint bot.
class PanelStageTest : public StageFixture {
  protected:
    // Every fixture level is a copy of the first shipped level: its recorded hint solves it.
    void SolveByHint(int level) {
        LocalDB& db = *gm().localDB;
        if (!db.GetLevelSolution(level))
            db.UpdateSolution(level, db.GetLevelSolution(GameGlobals::first_level_id)->solution,
                              "2026-12-22 00:00:00", 0);
        session->EnterLevel(level);
        AutoplayBot& bot = session->StartAutoplay();
        ASSERT_TRUE(session->RunUntil([&] { return session->levelCompleted(); }, 60)) << level;
        session->scene().Destroy(bot.gameObject());
        session->RunSeconds(1);
    }
    LevelCompleteView& panel() { return *LevelCompleteView::instance; }
};

TEST_F(PanelStageTest, AStageTheSolveOpensGetsItsMomentAndAButtonThere) {
    Start({{3}, {3, 2}});
    gm().localDB->DidSolveLevel(LevelId(1, 1));
    SolveByHint(LevelId(1, 2));
    ASSERT_EQ(gm().playerData->score, 2);
    EXPECT_EQ(panel().offeredStage(), 2);
    EXPECT_TRUE(panel().stageObject->activeInHierarchy());
    EXPECT_EQ(panel().stageTitle->text, "Stage 2 is open!");
    EXPECT_TRUE(panel().continueButton->gameObject()->activeSelf()) << "1-3 still comes next";
    panel().stageButton->onClick.Invoke();
    session->Frame();
    EXPECT_EQ(UIManager::state_, GameState::stageView);
    EXPECT_EQ(picker->index, 1) << "on the stage that opened, not the player's";
    EXPECT_FALSE(panel().isShown());
}

TEST_F(PanelStageTest, AStageOpenFromTheStartIsNeverAnnouncedAsOpened) {
    Start({{3}, {3, 9}});
    // A first solve made in the second stage, before any cell of the first was marked open.
    gm().localDB->LockLevel(LevelId(1, 1));
    gm().localDB->UnlockLevel(LevelId(2, 1));
    SolveByHint(LevelId(2, 1));
    EXPECT_NE(panel().stageTitle->text, "Stage 1 is open!");
    EXPECT_NE(panel().offeredStage(), 1);
}

TEST_F(PanelStageTest, TheLastLevelOfAStageOffersTheNextOpenOrNot) {
    Start({{2}, {3, 9}});
    gm().localDB->DidSolveLevel(LevelId(1, 1));
    SolveByHint(LevelId(1, 2));
    EXPECT_EQ(panel().offeredStage(), 2);
    EXPECT_EQ(panel().stageTitle->text, "Stage 2 opens at 9 solved levels");
    EXPECT_FALSE(panel().continueButton->gameObject()->activeSelf()) << "nothing to go on to";

    // Once it is open, the last level offers it as the next stage.
    gm().localDB->CheckUnlockStages(9);
    SolveByHint(LevelId(1, 2));
    EXPECT_EQ(panel().stageTitle->text, "Next stage: Stage 2");
    // A level with a level after it in its stage offers nothing.
    SolveByHint(LevelId(2, 1));
    EXPECT_EQ(panel().offeredStage(), 0);
    EXPECT_FALSE(panel().stageObject->activeSelf());
}

}  // namespace
