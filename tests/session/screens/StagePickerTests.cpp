// The stage carousel and its cards: release choice, glide timing, arrows, running numbers,
// the lock look and the test-stage text.
#include <sstream>

#include "data/LocalizationManager.h"
#include "engine/core/Time.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "game/StarTally.h"
#include "game/ThemePack.h"
#include "records/RecordJson.h"
#include "support/EzLerp.h"
#include "tests/session/screens/StageTestSupport.h"
#include "ui/UIArt.h"

using stagetest::LevelId;
using stagetest::StageFixture;

namespace {

class CarouselTest : public StageFixture {
  protected:
    void SetUp() override {
        Start({{4}, {4}, {4}, {4}, {4}, {4}});
        picker->Init();
        picker->Setup();
    }
    // Cards `spacing` apart from x = margin, so that rest positions are 0, −spacing, ...
    void Space(float spacing) {
        picker->margin = 100;
        for (size_t k = 0; k < picker->stageSections.size(); ++k)
            picker->stageSections[k]->rTRN->anchoredPosition.x =
                100 + spacing * static_cast<float>(k);
    }
};

TEST_F(CarouselTest, ReleaseChoosesTheCardNearestTheProjectedPosition) {
    struct Case {
        const char* what;
        float spacing, posX, speedX;
        int expected;
    };
    const Case cases[] = {
        {"at rest on card 1", 800, -800, 0, 1},
        {"just past the middle", 800, -401, 0, 1},
        {"exactly between cards 0 and 1: the lower index", 800, -400, 0, 0},
        {"flick of 60 from card 0 projects 780 back: stays on the first card", 300, 0, 60, 0},
        {"flick of -60 from card 0 projects 780 ahead and skips two cards", 300, 0, -60, 3},
        {"flick far beyond the last card: the last card", 300, -1500, -60, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Space(c.spacing);
        picker->index = 0;
        picker->pos.x = c.posX;
        picker->speedX = c.speedX;
        picker->OnEndDrag({});
        EXPECT_EQ(picker->index, c.expected);
        EXPECT_TRUE(picker->free);
        EXPECT_FLOAT_EQ(picker->aimPosX, picker->RestPosition(c.expected));
    }
}

TEST_F(CarouselTest, DragFollowsTheFingerWithSmoothedSpeed) {
    picker->scale = 0.5f;
    const float start = picker->pos.x;
    picker->OnBeginDrag({});
    EXPECT_FALSE(picker->free);
    engine::PointerEventData e;
    e.delta = engine::Vec2{-40, 3};
    picker->OnDrag(e);
    picker->OnDrag(e);
    EXPECT_FLOAT_EQ(picker->pos.x, start - 40);
    EXPECT_FLOAT_EQ(picker->speedX, 0.7f * (0.3f * -20) + 0.3f * -20);
    EXPECT_FLOAT_EQ(picker->rTRN->anchoredPosition.x, start - 40);
}

TEST_F(CarouselTest, GlideTakesItsDurationAndEndsOnTheCard) {
    Space(400);
    struct Case {
        float distance, seconds;
    };
    for (const Case c : {Case{400, 0.4f}, Case{0, 0.2f}, Case{100, 0.3f}}) {
        picker->index = 0;
        picker->pos.x = -400 - c.distance;
        picker->ScrollToIndex(1);
        EXPECT_NEAR(picker->scrollDuration, c.seconds, 1e-6f) << c.distance;
    }
    // From card 0 to card 1: halfway in time the strip is where the ease-out puts it.
    picker->pos.x = 0;
    picker->ScrollToIndex(1);
    const float from = engine::Time::time();
    while (engine::Time::time() - from < 0.2f) Frames(1);
    EXPECT_NEAR(picker->pos.x,
                EzLerp::EaseOutCubic(0, -400, engine::Time::time() - from, picker->scrollDuration),
                1e-3f);
    EXPECT_NE(picker->pos.x, -400);
    while (engine::Time::time() - from < 0.42f) Frames(1);
    EXPECT_FLOAT_EQ(picker->pos.x, -400);
    // The cells swapped at the glide's first frame.
    EXPECT_EQ(picker->lastIndex, 1);
}

TEST_F(CarouselTest, ArrowsStopAtBothEndsAndStillRestartAGlide) {
    const int last = static_cast<int>(picker->stageSections.size()) - 1;
    struct Case {
        int from;
        bool right;
        int expected;
    };
    for (const Case c : {Case{0, false, 0}, Case{last, true, last}, Case{0, true, 1},
                         Case{last, false, last - 1}}) {
        picker->index = c.from;
        picker->pos.x = picker->RestPosition(c.from);
        c.right ? picker->RightButtonTapped() : picker->LeftButtonTapped();
        EXPECT_EQ(picker->index, c.expected);
        EXPECT_FLOAT_EQ(picker->fromTime, engine::Time::time());
        if (c.expected == c.from) {
            EXPECT_FLOAT_EQ(picker->scrollDuration, 0.2f);
        }
        EXPECT_EQ(picker->leftButton->activeSelf(), c.expected > 0);
        EXPECT_EQ(picker->rightButton->activeSelf(), c.expected < last);
        EXPECT_TRUE(picker->closeButton->activeSelf());
    }
}

TEST_F(StageFixture, SetupPlacesTheStripOnThePlayersStageAndShowsOnlyItsCells) {
    Start({{3}, {3}, {3}});
    SetPlayersLevel(LevelId(2, 2));
    picker->Init();
    picker->Setup();
    EXPECT_EQ(picker->index, 1);
    EXPECT_FLOAT_EQ(picker->rTRN->anchoredPosition.x, picker->RestPosition(1));
    // Card 1 is centred in the carousel's rectangle.
    const float W = picker->gameObject()->GetComponent<engine::RectTransform>()->rect().width;
    EXPECT_NEAR(picker->rTRN->anchoredPosition.x + Card(1).rTRN->anchoredPosition.x +
                    picker->cardSize.x / 2,
                W / 2, 1e-3f);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(ScaleOf(Cell(k, 0)), k == 1 ? 1.0f : LevelCellScript::kHiddenScale) << k;
    // A second opening rebuilds the cards instead of adding to them.
    picker->Init();
    EXPECT_EQ(picker->stageSections.size(), 3u);
}

// In a landscape window the portrait column's neighbours stand whole on the screen: they show
// their cells like the centred card and take drags, and a card cut by the screen's edge shows
// none. On a phone only the centred card shows them.
TEST_F(StageFixture, CardsWholeOnTheScreenShowTheirCells) {
    struct Case {
        int w, h;
        bool first, second, third;  // the cards that show their cells, from the first
    } cases[] = {{1280, 720, true, true, false}, {1080, 1920, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Start({{3}, {3}, {3}, {3}}, c.w, c.h);
        Frames(2);
        picker->Init();
        picker->Setup();
        Frames(2);
        ASSERT_EQ(picker->index, 0);
        const bool want[] = {c.first, c.second, c.third, false};
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(ScaleOf(Cell(k, 0)), want[k] ? 1.0f : LevelCellScript::kHiddenScale)
                << k;
        // A finger on a neighbour outside the portrait column still drags the strip.
        if (c.w > c.h) {
            engine::Vec2 corners[4];
            Card(1).rTRN->GetScreenCorners(corners);
            const engine::Vec2 onCard{(corners[0].x + corners[2].x) / 2,
                                      corners[0].y + 0.08f * (corners[2].y - corners[0].y)};
            bool reaches = false;
            for (engine::GameObject* o = picker->rTRN->canvas()->Raycast(onCard); o;
                 o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
                reaches = reaches || o == picker->gameObject();
            EXPECT_TRUE(reaches);
        }
        // One step on: the card that came whole onto the screen pops its cells in too.
        picker->RightButtonTapped();
        Frames(90);
        const bool after[] = {c.w > c.h, true, c.w > c.h, false};
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(ScaleOf(Cell(k, 0)), after[k] ? 1.0f : LevelCellScript::kHiddenScale)
                << "after the step, " << k;
        TearDown();
    }
}

TEST_F(StageFixture, RunningNumbersCountOverEveryStage) {
    Start({{10}, {12}, {8}, {15}, {20}});
    picker->Init();
    EXPECT_EQ(Cell(2, 0)._CurrentLevel, 23);
    EXPECT_EQ(Cell(2, 0).levelLabel->text, "3-1") << "named by its place, not its number";
    EXPECT_EQ(Cell(2, 0).gameObject()->name(), "level " + std::to_string(LevelId(3, 1)));
    EXPECT_EQ(Cell(4, 19)._CurrentLevel, 65);
    const std::vector<int> expected{0, 10, 22, 30, 45, 65};
    EXPECT_EQ(std::vector<int>(gm()._levelEachStage.begin(), gm()._levelEachStage.begin() + 6),
              expected);
    // Rebuilt on every opening, with the same numbers.
    picker->Init();
    EXPECT_EQ(Cell(2, 0)._CurrentLevel, 23);
}

// Stage ids with a gap between them (a stage not shipped yet): the later stage's numbers go on
// from the earlier one's, as the list and the play plate count them, instead of starting at 1
// again and marking its first cell as the player's current level.
TEST_F(StageFixture, RunningNumbersGoOnOverAGapInTheStageIds) {
    Start({{10}, {12, 0, 1}, {8}});
    picker->Init();
    EXPECT_EQ(Cell(1, 0).levelLabel->text, "3-1");
    EXPECT_EQ(Cell(1, 0)._CurrentLevel, 11);
    EXPECT_EQ(Cell(1, 7)._CurrentLevel, 18);
    EXPECT_EQ(gm().RunningNumberOf(LevelId(3, 1)), 11) << "the list counts it the same";
}

TEST_F(StageFixture, LockedCardShowsItsThresholdAgainstTheScoreAndOpensByScore) {
    Start({{3}, {3, 5}});
    gm().playerData->SetScore(2);
    picker->Init();
    EXPECT_FALSE(Card(0).lockImage->gameObject()->activeSelf());
    EXPECT_TRUE(Card(1).lockImage->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Card(1).illustration->color.a, 0.5f);
    EXPECT_NE(Card(1).lockLabel->text.find('5'), std::string::npos);
    EXPECT_NE(Card(1).lockLabel->text.find('2'), std::string::npos);
    EXPECT_FALSE(gm().localDB->GetLevelStats(LevelId(2, 1)));

    // Reaching the threshold unlocks the stage's first level when the screen opens.
    gm().playerData->SetScore(5);
    picker->Init();
    const auto stats = gm().localDB->GetLevelStats(LevelId(2, 1));
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->unlocked, 1);
    EXPECT_FALSE(Card(1).lockImage->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Card(1).illustration->color.a, 1.0f);
}

// What a card and its cells show, for comparing two showings.
std::string Look(const StageScript& card) {
    std::ostringstream out;
    auto active = [](const engine::Component* c) { return c && c->gameObject()->activeSelf(); };
    auto colour = [&](const engine::Color& c) {
        out << c.r << "," << c.g << "," << c.b << "," << c.a << " ";
    };
    out << card.gameObject()->name() << " " << card.stageTitle->text << "|" << card.stageBody->text
        << "| illustration " << active(card.illustration) << " lock " << active(card.lockImage)
        << " " << (active(card.lockImage) ? card.lockLabel->text : "") << " stars "
        << card.starsCollected << "\n";
    for (const engine::Transform* t : card.transform()->children())
        if (t->gameObject()->name() == "Star Count")
            for (const engine::Transform* c : t->children())
                if (const auto* text = c->gameObject()->GetComponent<engine::Text>())
                    out << "badge " << t->gameObject()->activeSelf() << " " << text->text << "\n";
    for (const LevelCellScript* cell : card.cells) {
        out << cell->gameObject()->name() << " " << cell->level_id << " #" << cell->_CurrentLevel
            << " " << cell->levelLabel->text << " unlocked " << cell->unlocked << " solved "
            << cell->solved << " rim " << cell->currentImage->activeSelf() << " scale "
            << cell->transform()->localScale().x << " status " << cell->statusImage->sprite.get()
            << " ";
        colour(cell->buttonImage->color);
        colour(cell->levelLabel->color);
        const auto* r = cell->gameObject()->GetComponent<engine::RectTransform>();
        out << "at " << r->anchoredPosition.x << "," << r->anchoredPosition.y << " size "
            << r->sizeDelta.x;
        for (const engine::Transform* t : cell->transform()->children()) {
            if (t->gameObject()->name() != "Stars") continue;
            out << " stars " << t->gameObject()->activeSelf();
            for (const engine::Transform* star : t->children()) {
                const auto* img = star->gameObject()->GetComponent<engine::Image>();
                const auto* sr = star->gameObject()->GetComponent<engine::RectTransform>();
                if (!star->gameObject()->activeSelf()) continue;
                out << " [" << img->sprite.get() << " " << sr->anchoredPosition.x << " ";
                colour(img->color);
                out << "]";
            }
        }
        out << "\n";
    }
    return out.str();
}

// Opening the screen again sets up the cards and cells already there rather than making them
// anew; after the player's progress moved on they must show exactly what new ones would.
TEST_F(StageFixture, ShowingAgainOverTheSameCardsLooksAsCardsMadeAnew) {
    Start({{7}, {4, 3}, {5}});
    // Two of the copies hold stars.
    for (const int id : {LevelId(1, 2), LevelId(1, 5)}) {
        LevelData level = gm().localDB->GetLevelDataForID(id);
        for (int k = 0; k < 2; ++k) {
            Obstacle star;
            star.type = ObstacleType::Star;
            star.pos = engine::Vec2{10.0f + 10 * k, 40};
            level.obstacles.push_back(star);
        }
        gm().localDB->UpdateLevelData(id, RecordJson::ToJson(level), 1);
    }
    StarTally::Reset();
    SetReached(3);
    SetPlayersLevel(LevelId(1, 3));
    gm().localDB->SetLevelStars(LevelId(1, 2), 2);
    picker->Init();
    picker->Setup();
    ASSERT_TRUE(Cell(0, 2).currentImage->activeSelf()) << "the player's level has its rim";
    EXPECT_TRUE(Card(1).lockImage->gameObject()->activeSelf());
    std::vector<const LevelCellScript*> first;
    for (const StageScript* card : picker->stageSections)
        for (const LevelCellScript* cell : card->cells) first.push_back(cell);

    // The player moves on: the current level solved, stars in another, the next stage opened.
    gm().localDB->DidSolveLevel(LevelId(1, 3));
    gm().localDB->SetLevelStars(LevelId(1, 5), 1);
    gm().playerData->SetScore(3);
    SetReached(6);
    SetPlayersLevel(LevelId(1, 6));
    screen->Show();
    // The first showing after the score opened stage 2 unlocks its first level but still shows
    // it as read before; the next one shows it open.
    screen->Show();
    std::vector<const LevelCellScript*> again;
    for (const StageScript* card : picker->stageSections)
        for (const LevelCellScript* cell : card->cells) again.push_back(cell);
    ASSERT_EQ(again, first) << "the cells were set up again, not made anew";
    EXPECT_FALSE(Cell(0, 2).currentImage->activeSelf()) << "a solved level has no rim";
    EXPECT_TRUE(Cell(0, 5).currentImage->activeSelf());
    std::string kept;
    for (const StageScript* card : picker->stageSections) kept += Look(*card);
    const std::string keptLabel = screen->starsLabel->text;

    // A card size no showing had makes every card and cell anew.
    picker->cardSize = engine::Vec2{1, 1};
    screen->Show();
    session->scene().FlushDestroyed();
    std::string made;
    for (const StageScript* card : picker->stageSections) made += Look(*card);
    EXPECT_EQ(kept, made);
    EXPECT_EQ(keptLabel, screen->starsLabel->text);
    EXPECT_EQ(keptLabel, "3");

    // A card that showed a test stage shows a live one as a new card would.
    StageScript& card = Card(2);
    Stage test = card.stage;
    test.state = 1;
    card.Setup(3, test.title, gm().themePack.themeList.front(), test, gm().OpenStageCard(test));
    EXPECT_FALSE(card.illustration->gameObject()->activeSelf());
    screen->Show();
    EXPECT_TRUE(card.illustration->gameObject()->activeSelf());
    EXPECT_TRUE(card.stageBody->text.empty());
}

TEST_F(StageFixture, ASolvedLevelUnlocksTheNextOneWhenTheCardIsBuilt) {
    Start({{3}});
    gm().localDB->DidSolveLevel(LevelId(1, 1));
    picker->Init();
    EXPECT_EQ(gm().localDB->GetLevelStats(LevelId(1, 2))->unlocked, 1);
    EXPECT_FALSE(gm().localDB->GetLevelStats(LevelId(1, 3)));
}

TEST_F(StageFixture, TestStageShowsItsTextAndNoIllustration) {
    Start({{2}});
    picker->Init();
    StageScript& card = Card(0);
    const Theme& theme = gm().themePack.themeList.front();
    EXPECT_TRUE(card.stageBody->text.empty());
    EXPECT_TRUE(card.illustration->gameObject()->activeSelf());

    Stage test = card.stage;
    test.state = 1;
    card.Setup(1, "Stage 1", theme, test, gm().OpenStageCard(test));
    EXPECT_EQ(card.stageBody->text,
              LocalizationManager::GetLocalizedValue(
                  "Test Stage", std::string("Here are some new levels we want you to test, "
                                            "please let us know what you think about them")));
    EXPECT_FALSE(card.stageBody->text.empty());
    EXPECT_FALSE(card.illustration->gameObject()->activeSelf());
    EXPECT_EQ(card.stageTitle->text, "1. Stage 1");
    EXPECT_EQ(card.cells.size(), 2u);
}

}  // namespace

namespace {

// The strip follows the finger pixel for pixel on a phone and in a wide window, where the
// stage screen is a portrait column narrower than the screen.
TEST_F(StageFixture, DragMovesTheStripWithTheFingerOnEveryScreenShape) {
    struct Shape {
        int w, h;
    };
    for (const Shape shape : {Shape{1080, 1920}, Shape{540, 960}, Shape{1280, 720}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        Start({{3}, {3}, {3}}, shape.w, shape.h);
        Frames(2);
        auto* card = Card(1).rTRN;
        const float before = card->screenPosition().x;
        picker->OnBeginDrag({});
        engine::PointerEventData e;
        e.delta = engine::Vec2{-120, 0};
        picker->OnDrag(e);
        EXPECT_NEAR(card->screenPosition().x - before, -120, 0.5f);
        picker->OnEndDrag({});
        TearDown();
    }
}

}  // namespace

namespace {

// Every cell is a finger's target (48 dp) on every screen shape, for stages of 15 and 20.
TEST_F(StageFixture, CellsAreAFingerWideOnEveryScreenShape) {
    struct Shape {
        int w, h;
    };
    for (const Shape shape : {Shape{1080, 1920}, Shape{1080, 2340}, Shape{1280, 720}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        Start({{15}, {20}}, shape.w, shape.h);
        Frames(2);
        picker->Init();
        for (int card = 0; card < 2; ++card) {
            const auto* r = Cell(card, 0).gameObject()->GetComponent<engine::RectTransform>();
            EXPECT_GE(r->sizeDelta.x, UIArt::kMinTarget) << card;
            // The last row stays inside the card.
            const auto* last =
                Card(card).cells.back()->gameObject()->GetComponent<engine::RectTransform>();
            engine::Vec2 cellCorners[4], cardCorners[4];
            last->GetScreenCorners(cellCorners);
            Card(card).rTRN->GetScreenCorners(cardCorners);
            EXPECT_GT(cellCorners[0].y, cardCorners[0].y) << card;
        }
        TearDown();
    }
}

}  // namespace
