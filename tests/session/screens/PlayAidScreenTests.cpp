// The screens' side of the play aids: colour-blind symbols and their switch, the undo button,
// the panel's stars and the stars of the stage screen.
#include <gtest/gtest.h>

#include <set>

#include "actors/BallScript.h"
#include "actors/BasketScript.h"
#include "actors/ColourSymbols.h"
#include "engine/platform/Preferences.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "game/StarTally.h"
#include "support/GameSettings.h"
#include "tests/session/play/GameTestSupport.h"
#include "ui/IconArt.h"
#include "ui/PlayAidViews.h"
#include "ui/SettingsView.h"
#include "ui/StageView.h"
#include "ui/stage/LevelCellScript.h"
#include "ui/stage/StagePicker2.h"
#include "ui/stage/StageScreen.h"
#include "ui/stage/StageScript.h"

using namespace gametest;
using engine::Vec2;

namespace {

// Drives the play aids through the real UI tree: a test starts a game with fixture levels, looks
// up the script it needs with Find or BadgeOf, acts through strokes, buttons or the database, and
// runs frames before reading what is shown.
class PlayAidScreenTest : public GameFixture {
  protected:
    // symbolsOn is static and outlives the session, so a test that switched it on would otherwise
    // change what the next one sees as the default.
    void TearDown() override {
        GameSettings::symbolsOn = false;
        GameFixture::TearDown();
    }
    // Searches depth first from the UI root, a parent before its children, and returns the first
    // match or null. Inactive objects are visited too, so hidden panels and buttons are found.
    template <typename T>
    T* Find() {
        T* found = nullptr;
        // A std::function because the lambda has to call itself by name.
        std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
            // Ends the search once there is a match; without it a later match would replace the
            // first.
            if (found) return;
            if (auto* c = t->gameObject()->GetComponent<T>()) found = c;
            for (engine::Transform* ch : t->children()) walk(ch);
        };
        walk(ui().gameObject()->transform());
        return found;
    }
    static SymbolBadge* BadgeOf(engine::GameObject* o) {
        return o->GetComponentInChildren<SymbolBadge>(true);
    }
};

TEST(ColourSymbolsTest, FiveColoursFiveShapesThatDifferWhereTheyAreDrawn) {
    std::set<ColourSymbol> shapes;
    // The set drops duplicates, so two colours sharing a shape would leave it smaller than five.
    for (int c = 0; c < kColourSymbolCount; ++c)
        shapes.insert(SymbolFor(static_cast<BallItem::BallColor>(c)));
    EXPECT_EQ(shapes.size(), 5u);
    // Every shape covers its centre; any two differ on a coarse grid by a clear margin, so
    // they tell apart even a few pixels across.
    for (ColourSymbol a : shapes) {
        EXPECT_GT(ColourSymbols::Fill(a, 0, 0), 0.99f) << SymbolName(a);
        for (ColourSymbol b : shapes) {
            // Takes each unordered pair once and skips a shape against itself: five shapes give
            // ten comparisons.
            if (!(a < b)) continue;
            int differ = 0;
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j) {
                    // Samples the middles of an 8 by 8 grid over -1 to 1: i = 0 gives -0.875 and i
                    // = 7 gives 0.875.
                    const float x = -0.875f + 0.25f * i, y = -0.875f + 0.25f * j;
                    // Adds 1 where exactly one of the two shapes fills more than half at this
                    // point. At least 4 of the 64 points must differ.
                    differ += (ColourSymbols::Fill(a, x, y) > 0.5f) !=
                              (ColourSymbols::Fill(b, x, y) > 0.5f);
                }
            EXPECT_GE(differ, 4) << SymbolName(a) << " vs " << SymbolName(b);
        }
        const engine::TexturePtr t = ColourSymbols::Texture(a);
        ASSERT_EQ(t->width(), ColourSymbols::kSize);
        EXPECT_EQ(ColourSymbols::Texture(a), t) << "made once";
    }
}

TEST_F(PlayAidScreenTest, BallsAndBasketsShowTheirColoursSymbolOnlyWhileSwitchedOn) {
    LevelData d = FixtureLevel("every_obstacle");
    d.obstacles.clear();
    StartGame({{9401, d}});
    session->EnterLevel(9401);
    auto balls = LevelComponents<BallScript>();
    auto baskets = LevelComponents<BasketScript>();
    ASSERT_EQ(balls.size(), 3u);
    std::set<ColourSymbol> seen;
    // The index pairs the ball, the basket and the level's ball item, so this relies on all three
    // lists keeping the same order.
    for (size_t k = 0; k < 3; ++k) {
        SymbolBadge* b = BadgeOf(balls[k]->gameObject());
        SymbolBadge* c = BadgeOf(baskets[k]->gameObject());
        ASSERT_TRUE(b && c);
        EXPECT_EQ(b->symbol, SymbolFor(d.ballItems[k].ballColor));
        EXPECT_EQ(c->symbol, b->symbol) << "a basket carries its ball's symbol";
        // Compares texture pointers, which works because Texture hands out the same object for a
        // symbol each time.
        EXPECT_EQ(b->renderer->material()->GetTexture("_MainTex"),
                  ColourSymbols::Texture(b->symbol));
        seen.insert(b->symbol);
        EXPECT_FALSE(b->renderer->enabled()) << "off by default";
    }
    // Three different symbols on three balls rule out a badge that ignores the colour.
    EXPECT_EQ(seen.size(), 3u);

    SettingsView* settings = SettingsView::instance;
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->symbolsOn());
    EXPECT_EQ(settings->symbolsLabel->text, "SYMBOLS OFF");
    settings->SymbolsButtonTapped();
    session->Frame();
    EXPECT_EQ(engine::Preferences::Shared().GetInt("symbolsOn", 0), 1) << "kept under its own key";
    EXPECT_EQ(settings->symbolsLabel->text, "SYMBOLS ON");
    // These balls were spawned while the switch was off, so it must act on a level already in play
    // and not just on the next one.
    for (BallScript* ball : balls) EXPECT_TRUE(BadgeOf(ball->gameObject())->renderer->enabled());
    // Read back from the store as at the next start.
    GameSettings::symbolsOn = false;
    settings->Start();
    EXPECT_TRUE(settings->symbolsOn());
    EXPECT_TRUE(GameSettings::symbolsOn);
}

TEST_F(PlayAidScreenTest, UndoButtonFollowsWhatCanBeUndoneAndUndoes) {
    StartGame({{9402, FixtureLevel("one_ball")}});
    session->EnterLevel(9402);
    auto* undo = Find<UndoButtonScript>();
    ASSERT_TRUE(undo && undo->button);
    session->Frame();
    EXPECT_FALSE(undo->button->interactable);
    // Measured before the stroke digs, as the area the undo has to bring back.
    const float area = SandArea();
    session->Stroke({{6, 40}, {6, 30}});
    session->Frame();
    EXPECT_TRUE(undo->button->interactable);
    EXPECT_EQ(undo->badge->text, "3");
    undo->button->onClick.Invoke();
    session->Frame();
    EXPECT_NEAR(SandArea(), area, 1e-3f);
    EXPECT_EQ(undo->badge->text, "2");
    // Two undos are left, but the only stroke has been taken back, so the button goes dead for
    // want of something to undo, not for want of undos.
    EXPECT_FALSE(undo->button->interactable);
}

TEST_F(PlayAidScreenTest, UndoButtonComesBackAfterAHint) {
    StartGame({{9402, FixtureLevel("stars")}, {9406, FixtureLevel("one_ball"), 101}});
    session->EnterLevel(9402);
    auto* undo = Find<UndoButtonScript>();
    ASSERT_TRUE(undo && undo->button);
    engine::GameObject* button = undo->button->gameObject();
    session->Frame();
    ASSERT_TRUE(button->activeSelf());
    gm().HintButtonTapped();
    // Makes sure the replay really began, so that the hidden button below is due to it.
    ASSERT_TRUE(gm().replay.isShowingSolution);
    session->Frame();
    EXPECT_FALSE(button->activeSelf()) << "no undo while the hint replays";
    // Every way on from the replay brings it back: the next level, home and play again.
    const std::function<void()> ways[] = {
        [&] { session->EnterLevel(9406); },
        [&] {
            UIManager::StateDidChange_(GameState::mainView);
            session->Frame();
            gm().PlayButtonTapped();
        },
    };
    // Each way starts from a new replay with the button hidden, so the second cannot pass on what
    // the first restored.
    for (const auto& way : ways) {
        session->EnterLevel(9402);
        gm().HintButtonTapped();
        session->Frame();
        way();
        session->Frame();
        EXPECT_TRUE(button->activeSelf());
        session->Stroke({{6, 40}, {6, 30}});
        session->Frame();
        EXPECT_TRUE(undo->button->interactable);
        // No undo is used in this test, so the count must still be full: neither the replay nor
        // the way out of it may spend one.
        EXPECT_EQ(undo->badge->text, "3");
    }
}

TEST_F(PlayAidScreenTest, PanelStarsFillInOneAfterAnother) {
    StartGame({{9403, FixtureLevel("stars")}});
    session->EnterLevel(9403);
    session->Stroke({{20, 58}, {20, 11}});
    ASSERT_TRUE(session->RunUntil([&] { return session->levelCompleted(); }, 20));
    auto* stars = Find<PanelStarsScript>();
    ASSERT_TRUE(stars);
    // Stops at the first frame with exactly one star filled. Were both filled in the same frame,
    // the count would jump from 0 to 2 and this would time out.
    ASSERT_TRUE(session->RunUntil([&] { return stars->filled() == 1; }, 3));
    EXPECT_EQ(stars->filled(), 1) << "not all at once";
    int active = 0;
    for (engine::Image* slot : stars->slots) active += slot->gameObject()->activeSelf();
    EXPECT_EQ(active, 3) << "one slot per star the level holds";
    session->RunSeconds(1.5f);
    // The stroke collects two of the level's three stars, so after time enough for all of them the
    // third slot must still be empty.
    EXPECT_EQ(stars->filled(), 2);
}

TEST_F(PlayAidScreenTest, StageTallyCountsBestStarsOverWhatTheLevelsHold) {
    StartGame({{9404, FixtureLevel("stars"), 100, 1}, {9405, FixtureLevel("one_ball"), 101, 1}});
    LocalDB& db = *gm().localDB;
    // Taken before any stars are stored. Its available count also includes the shipped levels of
    // stage 1, so later counts are compared with it and not with a fixed 3.
    const StarTally::Count none = StarTally::ForStage(db, 1);
    EXPECT_EQ(StarTally::ForLevel(db, 9404).available, 3);
    EXPECT_EQ(StarTally::ForLevel(db, 9405).available, 0);
    EXPECT_EQ(none.collected, 0);
    db.SetLevelStars(9404, 2);
    const StarTally::Count two = StarTally::ForStage(db, 1);
    EXPECT_EQ(two.collected, 2);
    EXPECT_EQ(two.available, none.available);
    // Stores more than the level's three stars to check the cap on the count that is read back.
    db.SetLevelStars(9404, 7);
    EXPECT_EQ(StarTally::ForLevel(db, 9404).collected, 3) << "never more than the level holds";
}

}  // namespace

namespace {

// Looks at direct children only and returns the first with that name, or null. Deeper objects are
// reached by chaining calls, as with "Star Count" and then "Count".
engine::GameObject* ChildNamed(engine::GameObject* o, const std::string& name) {
    for (engine::Transform* t : o->transform()->children())
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}

TEST_F(PlayAidScreenTest, StageCardAndLevelCellShowTheStars) {
    StartGame({{9404, FixtureLevel("stars"), 100, 1}});
    gm().localDB->SetLevelStars(9404, 2);
    UIManager::StateDidChange_(GameState::stageView);
    session->Frame();
    ASSERT_TRUE(StageView::instance && StageView::instance->screen);
    StageScript* card = nullptr;
    for (StageScript* s : StageView::instance->screen->stagePicker->stageSections)
        if (s->stage_id == 1) card = s;
    ASSERT_TRUE(card);
    engine::GameObject* badge = ChildNamed(card->gameObject(), "Star Count");
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->activeSelf());
    engine::GameObject* count = ChildNamed(badge, "Count");
    ASSERT_TRUE(count);
    // The fixture's three stars join those the shipped stage-1 levels hold.
    int shipped = 0;
    // Summed from the database so that the expected text holds whatever the shipped levels
    // contain: if they held 5 stars, the badge would read "2 / 8".
    for (const Level& l : gm().localDB->GetStageLevels(1))
        if (l.id != 9404) shipped += StarTally::Available(*gm().localDB, l.id);
    EXPECT_EQ(count->GetComponent<engine::Text>()->text, "2 / " + std::to_string(3 + shipped));
    // The counter in the top bar counts the same stars, not solved levels.
    gm().playerData->SetScore(5);
    // Shown again after the score is set to 5. With 5 solved and 2 stars collected, the label can
    // only read "2" if it counts stars.
    StageView::instance->screen->Show();
    EXPECT_EQ(StageView::instance->screen->starsLabel->text, "2");

    LevelCellScript* cell = nullptr;
    for (LevelCellScript* c : card->cells)
        if (c->level_id == 9404) cell = c;
    ASSERT_TRUE(cell);
    engine::GameObject* row = ChildNamed(cell->gameObject(), "Stars");
    ASSERT_TRUE(row);
    int gold = 0, shown = 0;
    for (engine::Transform* t : row->transform()->children()) {
        if (!t->gameObject()->activeSelf()) continue;
        ++shown;
        // A collected star is recognised by its sprite being the shared "star" icon; other active
        // marks count as shown but not as gold. Two stars stored out of three give gold 2 and
        // shown 3.
        gold += t->gameObject()->GetComponent<engine::Image>()->sprite == IconArt::Get("star");
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(gold, 2);
    // A level without stars carries no marks.
    for (LevelCellScript* c : card->cells) {
        if (c->level_id == GameGlobals::first_level_id) {
            // The row must be absent altogether, not just empty or hidden, since ChildNamed would
            // find an inactive one too.
            EXPECT_EQ(ChildNamed(c->gameObject(), "Stars"), nullptr);
        }
    }
}

}  // namespace
