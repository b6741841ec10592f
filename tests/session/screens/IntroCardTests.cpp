// The introduction cards of obstacle kinds: the table covers every kind the shipped levels use,
// each row's line exists in every language and its picture shows something; in play a card
// comes the first time a kind appears, one per new kind, and never again once seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/platform/Preferences.h"
#include "engine/render/UIDrawList.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "tests/session/play/GameTestSupport.h"
#include "ui/GameView.h"
#include "ui/IntroCardView.h"
#include "ui/IntroCards.h"
#include "ui/LevelPlateScript.h"
#include "ui/UIManager.h"

using namespace gametest;

namespace {

// Kinds a player never needs told about: the title screen's own pieces and the pre-dug hole.
const std::set<ObstacleType> kNoCardNeeded = {ObstacleType::CutHole, ObstacleType::HeavyButton,
                                              ObstacleType::Logo_zan, ObstacleType::Logo_dor};

// Reads straight from the source tree's content folder, not from a built package. Malformed JSON
// makes parse throw, which gtest reports as a failure of the calling test.
nlohmann::json ContentJson(const std::string& relative) {
    return nlohmann::json::parse(ReadText(std::string(ZANDOR_SOURCE_DIR) + "/content/" + relative));
}

TEST(IntroCardTable, EveryKindTheShippedLevelsUseHasACardWithItsLineInEveryLanguage) {
    std::set<int> stages;
    // Stages in state 2 count as shipped; a stage without a state reads as 0 and is left out.
    for (const auto& s : ContentJson("stages.json"))
        if (s.value("state", 0) == 2) stages.insert(s["id"].get<int>());
    std::set<ObstacleType> used;
    for (const auto& entry :
         fs::directory_iterator(std::string(ZANDOR_SOURCE_DIR) + "/content/levels")) {
        const auto level = nlohmann::json::parse(ReadText(entry.path().string()));
        // A level file whose stage is not in that set is skipped, so an unfinished level may use a
        // kind that has no card yet. A file without a stage_id reads as stage 0.
        if (!stages.count(level.value("stage_id", 0))) continue;
        // The set folds repeats, so a kind used on fifty levels is checked once. An obstacle
        // without a type is taken as type 0.
        for (const auto& o : level["leveldata"].value("obstacles", nlohmann::json::array()))
            used.insert(static_cast<ObstacleType>(o.value("type", 0)));
    }
    for (ObstacleType t : used) {
        if (kNoCardNeeded.count(t)) continue;
        EXPECT_NE(IntroCardFor(t), nullptr)
            << ObstacleTemplateName(t) << " appears in a shipped level but has no card";
    }
    const auto texts = ContentJson("texts.json");
    std::set<ObstacleType> seen;
    for (const IntroCard& card : IntroCards()) {
        SCOPED_TRACE(card.textKey);
        EXPECT_TRUE(seen.insert(card.type).second) << "one row per kind";
        // This has to stop the test before the lookup below: texts is const, and operator[] on a
        // const json does not check for a missing key.
        ASSERT_TRUE(texts.contains(card.textKey));
        // A language that is absent reads as "" through the default, so a missing translation and
        // an empty one fail alike.
        for (const char* lang : {"en", "de", "fr", "it", "es", "pt", "ru", "sv", "zh", "ja", "ko"})
            EXPECT_FALSE(texts[card.textKey].value(lang, "").empty()) << lang;
    }
}

// Bytes where two pictures differ, and a fingerprint of one (to tell pictures apart).
size_t Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // Compares the common length only; extra bytes in the longer picture are not counted. Both
    // canvases here are made with the same size.
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}
// Each byte is mixed in before the multiply, so the result depends on the order of the bytes as
// well as their values. Overflow simply wraps, as the type is unsigned. Equal pictures give equal
// fingerprints.
std::uint64_t Fingerprint(const std::vector<unsigned char>& px) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : px) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST(IntroCardTable, EachPictureDrawsItsKindOverTheSand) {
    // An unpainted canvas of the same size is the baseline, so whatever the constructor leaves on
    // every canvas cancels out of the comparison.
    const IntroCanvas bare(kIntroPictureSize);
    std::set<std::uint64_t> pictures;
    for (const IntroCard& card : IntroCards()) {
        IntroCanvas canvas(kIntroPictureSize);
        card.paint(canvas);
        // At least a twentieth of the picture is the kind and its channel.
        EXPECT_GT(Differing(canvas.pixels(), bare.pixels()), bare.pixels().size() / 20)
            << card.textKey;
        EXPECT_TRUE(pictures.insert(Fingerprint(canvas.pixels())).second)
            << card.textKey << " repeats a picture";
    }
}

// Walls cannot be dug: the wall card's channel winds round its walls, so the channel (with
// the ball in it) is one unbroken piece; a channel drawn through a wall falls apart at it.
TEST(IntroCardTable, TheWallCardsChannelGoesRoundItsWallsInOnePiece) {
    IntroCanvas canvas(kIntroPictureSize);
    IntroCardFor(ObstacleType::Wall)->paint(canvas);
    const int n = kIntroPictureSize;
    // The channel's sky and the blue ball: blue well above red; sand and stone are not.
    std::vector<char> open(static_cast<size_t>(n) * n);
    for (size_t i = 0; i < open.size(); ++i) {
        const unsigned char* px = &canvas.pixels()[i * 4];
        // The bytes are promoted to int, so adding 60 cannot wrap: with red at 200 the bar is 260,
        // which no blue value reaches, and the texel counts as closed.
        open[i] = px[2] > px[0] + 60;
    }
    // Flood fill: each open texel not yet taken starts a new piece, and the inner loop eats
    // everything joined to it. What is left open when the scan moves on belongs to other pieces.
    std::vector<int> pieces;
    for (size_t start = 0; start < open.size(); ++start) {
        if (!open[start]) continue;
        int size = 0;
        std::vector<size_t> todo{start};
        // A texel is closed when it is pushed, not when it is popped. Otherwise several neighbours
        // could push the same one and the piece's size would come out too large.
        open[start] = 0;
        while (!todo.empty()) {
            const size_t i = todo.back();
            todo.pop_back();
            ++size;
            const int row = static_cast<int>(i) / n, col = static_cast<int>(i) % n;
            // Only the four side neighbours join. Texels that touch at a corner stay apart, so a
            // thin diagonal wall still cuts the channel in two.
            for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int r = row + dr, c = col + dc;
                // The column has to be checked by itself, not just the index: one step right of
                // column n - 1 in row 0 would give index n, which is the first texel of row 1, and
                // would join the picture's two edges.
                if (r < 0 || c < 0 || r >= n || c >= n) continue;
                const size_t k = static_cast<size_t>(r) * n + c;
                if (open[k]) {
                    open[k] = 0;
                    todo.push_back(k);
                }
            }
        }
        if (size > 50) pieces.push_back(size);  // not a stray edge texel
    }
    EXPECT_EQ(pieces.size(), 1u) << "pieces of channel a wall cuts apart";
    // front() on an empty vector is undefined, and the EXPECT above does not stop the test.
    ASSERT_FALSE(pieces.empty());
    EXPECT_GT(pieces.front(), n * n / 8) << "the channel winds a long way";
}

// Sessions with the introduction cards switched on. A test picks its obstacle kinds with
// WithKinds, starts the game, enters the level and closes the cards one at a time with Dismiss.
class IntroCardTest : public GameFixture {
  protected:
    void SetUp() override {
        // Set before the test body runs, so it is in place by the time the test calls StartGame. A
        // test that wants no cards clears it first.
        configure = [](SessionOptions& o) { o.introCards = true; };
    }
    void TearDown() override {
        GameFixture::TearDown();
        // The flag is static and would outlive the session, so it is cleared once the base class
        // has torn down; later tests in the same process then start without cards.
        IntroCardView::enabled = false;
    }
    // Puts one obstacle per listed kind on the one-ball level, in the order given: three kinds
    // stand at x 8, 18 and 28, all at height 30. A kind may be repeated to test that it is
    // introduced once.
    static LevelData WithKinds(std::initializer_list<ObstacleType> kinds) {
        LevelData d = FixtureLevel("one_ball");
        float x = 8;
        for (ObstacleType t : kinds) {
            Obstacle o;
            o.type = t;
            o.pos = engine::Vec2{x, 30};
            o.length = 4;
            x += 10;
            d.obstacles.push_back(o);
        }
        return d;
    }
    IntroCardView& card() { return *IntroCardView::instance; }
    // Calls the button's handler directly, without a finger, then runs a moment so that the next
    // new kind's card can come up. A test can therefore check isShown() right after it.
    void Dismiss() {
        card().okButton->onClick.Invoke();
        session->RunSeconds(0.1f);
    }
};

TEST_F(IntroCardTest, ANewKindIsIntroducedOnceAndRemembered) {
    StartGame({{9301, WithKinds({ObstacleType::Peg, ObstacleType::Star, ObstacleType::Peg})},
               {9302, WithKinds({ObstacleType::Star})}});
    session->EnterLevel(9301);
    session->RunSeconds(0.1f);
    ASSERT_TRUE(card().isShown());
    EXPECT_EQ(card().showing(), ObstacleType::Star) << "the kinds come in the table's order";
    Dismiss();
    ASSERT_TRUE(card().isShown()) << "the level's second new kind follows";
    EXPECT_EQ(card().showing(), ObstacleType::Peg);
    EXPECT_EQ(card().line->text, "Pegs stay put: balls bounce off them.");
    Dismiss();
    EXPECT_FALSE(card().isShown()) << "a kind is introduced once, however often it appears";
    EXPECT_EQ(engine::Preferences::Shared().GetInt(IntroSeenKey(ObstacleType::Star)), 1);
    session->EnterLevel(9302);
    session->RunSeconds(0.1f);
    EXPECT_FALSE(card().isShown()) << "a kind seen on an earlier level is not introduced again";
    session->EnterLevel(9301);
    session->RunSeconds(0.1f);
    EXPECT_FALSE(card().isShown());
}

TEST_F(IntroCardTest, ASwitchIsIntroducedBeforeTheGateItOpens) {
    StartGame({{9305, WithKinds({ObstacleType::Gate, ObstacleType::Switch})}});
    session->EnterLevel(9305);
    session->RunSeconds(0.1f);
    ASSERT_TRUE(card().isShown());
    EXPECT_EQ(card().showing(), ObstacleType::Switch) << "listed after the gate, told before it";
    Dismiss();
    ASSERT_TRUE(card().isShown());
    EXPECT_EQ(card().showing(), ObstacleType::Gate);
    Dismiss();
    EXPECT_FALSE(card().isShown());
}

TEST(IntroCardTable, EveryShippedLevelTellsASwitchBeforeItsGate) {
    // A store with nothing in it, so no kind counts as seen and every level is judged as a new
    // player would meet it.
    const std::unique_ptr<engine::Preferences> fresh = engine::Preferences::OpenInMemory();
    int both = 0;
    for (const auto& entry :
         fs::directory_iterator(std::string(ZANDOR_SOURCE_DIR) + "/content/levels")) {
        const auto json = nlohmann::json::parse(ReadText(entry.path().string()));
        // Only the obstacle types are copied over, in file order; the rest of the level keeps its
        // defaults.
        LevelData level;
        for (const auto& o : json["leveldata"].value("obstacles", nlohmann::json::array())) {
            Obstacle ob;
            ob.type = static_cast<ObstacleType>(o.value("type", 0));
            level.obstacles.push_back(ob);
        }
        const std::vector<ObstacleType> kinds = KindsToIntroduce(level, *fresh);
        const auto sw = std::find(kinds.begin(), kinds.end(), ObstacleType::Switch);
        const auto gate = std::find(kinds.begin(), kinds.end(), ObstacleType::Gate);
        // Levels without a gate to introduce have nothing to compare and are not counted.
        if (gate == kinds.end()) continue;
        ++both;
        // find returns end() when there is no switch, and end() is not before the gate, so a gate
        // without any switch fails here too.
        EXPECT_LT(sw, gate) << entry.path().filename() << ": the gate's card before its switch's";
    }
    EXPECT_GT(both, 0) << "some shipped level has gates";
}

TEST_F(IntroCardTest, TheTapThatClosesTheCardDigsNothingHoweverItSlides) {
    StartGame({{9306, WithKinds({ObstacleType::Box})}});
    session->EnterLevel(9306);
    session->RunSeconds(0.1f);
    ASSERT_TRUE(card().isShown());
    // Taken while the card is still up, so sand dug by any part of the tap would show as a loss
    // against it.
    const float area = SandArea();
    engine::Input& input = session->scene().input();
    const engine::Vec2 at =
        card().okButton->gameObject()->GetComponent<engine::RectTransform>()->screenPosition();
    // A finger lands on the button, slides well past the interface's few pixels and lifts on it.
    input.PointerDown(0, at);
    // A frame runs after each pointer event, so that the press, every slide and the lift are
    // handled one by one instead of being merged into one frame's touch.
    session->Frame();
    for (float dx : {8.0f, 20.0f, 34.0f}) {
        input.PointerMove(0, at + engine::Vec2{dx, 0});
        session->Frame();
    }
    input.PointerUp(0, at + engine::Vec2{34, 0});
    session->Frame();
    EXPECT_FALSE(card().isShown()) << "the tap closed the card";
    session->RunSeconds(0.2f);
    EXPECT_NEAR(SandArea(), area, 1e-3f) << "and dug nothing";
    EXPECT_EQ(gm().attempt.touchingFingers, 0);
    EXPECT_FALSE(gm().CanUndo()) << "no stroke was counted";
    // The next finger digs as ever.
    const engine::Vec2 from = gm().WorldToScreen({10, 40}), to = gm().WorldToScreen({30, 40});
    // The second half shows that ignoring the first finger ends when it lifts: this stroke is
    // drawn in six steps, from x 10 to 30 at height 40, and has to take more than one unit of
    // sand.
    input.PointerDown(0, from);
    session->Frame();
    for (int k = 1; k <= 6; ++k) {
        input.PointerMove(0, from + (to - from) * (k / 6.0f));
        session->Frame();
    }
    input.PointerUp(0, to);
    session->Frame();
    EXPECT_LT(SandArea(), area - 1.0f);
}

// The level's name shows in the top bar and, for a moment at entry, on the plate that greets
// the level; while a card is up only one of them may be seen, at every moment of the greeting.
TEST_F(IntroCardTest, WhileACardIsUpTheHeaderShowsTheLevelsNameOnce) {
    StartGame({{9308, WithKinds({ObstacleType::Star})}});
    session->EnterLevel(9308);
    session->Frame();
    GameView& view = *GameView::instance;
    // Counts the places where the name can be seen now: the top bar's label and the plate. Opacity
    // up to 0.05 counts as invisible, and the plate counts only if it carries the same text as the
    // bar.
    const auto visibleNames = [&] {
        int n = 0;
        const std::string name = view.levelLabel->text;
        if (view.levelLabel->gameObject()->activeInHierarchy() && view.levelLabel->color.a > 0.05f)
            ++n;
        if (view.levelPlate->levelLabel->text == name && view.levelPlate->opacity() > 0.05f) ++n;
        return n;
    };
    ASSERT_TRUE(card().isShown());
    // An empty name would still be counted by visibleNames, and the checks below would then pass
    // with nothing on screen.
    ASSERT_FALSE(view.levelLabel->text.empty());
    // Samples every 0.1 s up to 4 s. Asking for exactly 1 catches both faults of a fade: the name
    // seen twice while the two overlap, and not seen at all between them.
    for (int k = 0; k < 40; ++k) {
        session->RunSeconds(0.1f);
        ASSERT_TRUE(card().isShown());
        EXPECT_EQ(visibleNames(), 1) << "at " << (k + 1) * 0.1f << " s with the card up";
    }
    Dismiss();
    EXPECT_EQ(visibleNames(), 1) << "and once the card is gone";
}

// An upright box in screen pixels with y growing upwards. The comparisons are strict, so boxes
// that merely share an edge do not overlap: 0 to 10 and 10 to 20 are apart.
struct ScreenBox {
    float left, right, bottom, top;
    bool Overlaps(const ScreenBox& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};
ScreenBox BoxOf(engine::GameObject* obj) {
    engine::Vec2 c[4];
    obj->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
    // Starts as a point at the first corner and grows to take in the others, so the order of the
    // corners does not matter. The object must have a RectTransform.
    ScreenBox b{c[0].x, c[0].x, c[0].y, c[0].y};
    for (const engine::Vec2& p : c) {
        b = {std::min(b.left, p.x), std::max(b.right, p.x), std::min(b.bottom, p.y),
             std::max(b.top, p.y)};
    }
    return b;
}

class IntroCardShapeTest : public IntroCardTest,
                           public ::testing::WithParamInterface<engine::Vec2> {};

// Every card's line, in every language, at every screen shape, stands between the picture and
// the button, touching neither, and within the panel's width.
TEST_P(IntroCardShapeTest, TheLineNeverRunsIntoThePictureOrTheButton) {
    const int w = static_cast<int>(GetParam().x), h = static_cast<int>(GetParam().y);
    // The bomb is there just to bring a card up; its line is then replaced with each row's text in
    // turn.
    StartGame({{9307, WithKinds({ObstacleType::Bomb})}}, w, h);
    session->EnterLevel(9307);
    session->RunSeconds(0.1f);
    ASSERT_TRUE(card().isShown());
    const auto texts = ContentJson("texts.json");
    const ScreenBox picture = BoxOf(card().picture->gameObject());
    const ScreenBox button = BoxOf(card().okButton->gameObject());
    // The panel is found as the picture's parent, so this relies on the picture being its direct
    // child.
    const ScreenBox panel = BoxOf(card().picture->transform()->parent()->gameObject());
    const ScreenBox room = BoxOf(card().line->gameObject());
    const float scale = UIManager::instance->canvas->scaleFactor();
    int looked = 0;
    for (const IntroCard& row : IntroCards()) {
        for (const char* lang :
             {"en", "de", "fr", "it", "es", "pt", "ru", "sv", "zh", "ja", "ko"}) {
            SCOPED_TRACE(std::string(row.textKey) + " in " + lang);
            // The text is set on the label itself, so the open card stays the same and neither the
            // language nor the kind has to be switched.
            card().line->text = texts[row.textKey].value(lang, "");
            engine::UIDrawList list;
            // The canvas is drawn again so that drawnSize() speaks of the new text; the list
            // itself is not looked at.
            UIManager::instance->canvas->Populate(list);
            // The scale factor turns canvas units into screen pixels, the unit of the boxes above.
            const engine::Vec2 drawn = card().line->drawnSize() * scale;
            ASSERT_GT(drawn.y, 0);
            const float cx = (room.left + room.right) / 2, cy = (room.bottom + room.top) / 2;
            // The line is taken as centred in its label's box: a label from 100 to 900 with text
            // 600 wide gives a line from 200 to 800. The label's own box would not do, as text may
            // be smaller or larger than it.
            const ScreenBox line{cx - drawn.x / 2, cx + drawn.x / 2, cy - drawn.y / 2,
                                 cy + drawn.y / 2};
            EXPECT_FALSE(line.Overlaps(picture))
                << "the line's top " << line.top << " runs into the picture's bottom "
                << picture.bottom;
            EXPECT_FALSE(line.Overlaps(button));
            EXPECT_GE(line.left, panel.left);
            EXPECT_LE(line.right, panel.right);
            ++looked;
        }
    }
    // 11 is the number of languages listed above; a language added there has to be counted here.
    EXPECT_EQ(looked, static_cast<int>(IntroCards().size()) * 11);
}

INSTANTIATE_TEST_SUITE_P(Shapes, IntroCardShapeTest,
                         ::testing::Values(engine::Vec2{1080, 1920}, engine::Vec2{1080, 2340},
                                           engine::Vec2{1200, 1600}, engine::Vec2{1280, 720},
                                           engine::Vec2{1920, 1080}),
                         [](const auto& info) {
                             // The casts matter: to_string on a float gives "1080.000000", and
                             // gtest does not accept a dot in a test name.
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

TEST_F(IntroCardTest, TheBackKeyTakesTheCardAwayAndPlayStays) {
    StartGame({{9303, WithKinds({ObstacleType::Box})}});
    session->EnterLevel(9303);
    session->RunSeconds(0.1f);
    ASSERT_TRUE(card().isShown());
    UIManager::instance->BackKeyPressed();
    session->RunSeconds(0.1f);
    EXPECT_FALSE(card().isShown());
    EXPECT_EQ(UIManager::state_, GameState::gameView) << "back closes the card, not the level";
    // Closing with the back key counts as having seen the card, just as the button does.
    EXPECT_EQ(engine::Preferences::Shared().GetInt(IntroSeenKey(ObstacleType::Box)), 1);
}

TEST_F(IntroCardTest, RunsThatReplayHintsByThemselvesShowNoCard) {
    // Undoes what SetUp put in place, and has to come before StartGame.
    configure = nullptr;  // the level tool's and the tests' sessions
    StartGame({{9304, WithKinds({ObstacleType::Bomb})}});
    session->EnterLevel(9304);
    // Five times the wait after which the other tests find their card up, so a card that was
    // coming would have shown.
    session->RunSeconds(0.5f);
    EXPECT_FALSE(card().isShown());
    EXPECT_EQ(engine::Preferences::Shared().GetInt(IntroSeenKey(ObstacleType::Bomb)), 0)
        << "the kind stays new for the player";
}

}  // namespace
