// The editor's widgets: the command bar, the palette, the test and check bars, the handles and
// the share panel. Every button is at least UIArt::kMinTarget across.
#include "engine/core/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "ui/EditorView.h"
#include "ui/IconArt.h"
#include "ui/UIArt.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace UIArt;

namespace {

// Both bars and the palette rows take their button size from here. It has to stay below kPitch, or
// neighbours in a row would overlap.
constexpr float kButton = kMinTarget;
constexpr float kPitch = 133;  // eight buttons across the 1080-unit column
constexpr float kBarHeight = 170;
constexpr float kPaletteRow = 150;

const Color kBallColors[] = {Color::FromBytes(90, 200, 90), Color::FromBytes(250, 205, 50),
                             Color::FromBytes(70, 150, 240)};

// Gives the x offset of slot i from the left edge of a row. Column(0) is 75 and Column(7) is 75 +
// 7 * 133 = 1006, which leaves 74 of the 1080 units on the right, about the same margin as on the
// left.
float Column(int i) {
    return 75 + kPitch * static_cast<float>(i);
}

// A bar stretched across the top of the safe area.
GameObject* TopBar(engine::Scene& s, GameObject* parent, const std::string& name) {
    // The node is first placed like a plain box of 1080 by 170, its middle 85 below the top edge.
    // Moving the anchors to both side edges then makes sizeDelta.x an addition to the parent's
    // width, so it has to go back to 0; leaving 1080 there would make the bar far too wide.
    GameObject* bar =
        Node(s, name, parent, Vec2{0.5f, 1}, Vec2{0, -kBarHeight / 2}, Vec2{1080, kBarHeight});
    auto* r = bar->GetComponent<engine::RectTransform>();
    r->anchorMin = Vec2{0, 1};
    r->anchorMax = Vec2{1, 1};
    r->sizeDelta = Vec2{0, kBarHeight};
    auto* back = bar->AddComponent<engine::Image>();
    back->color = Color{0.1f, 0.07f, 0.05f, 0.55f};
    return bar;
}

// Slots count from the left edge of the bar, so on a wider bar the buttons stay together at the
// left. Nothing checks i: two buttons given the same slot would lie on top of each other.
engine::Button* BarButton(engine::Scene& s, GameObject* bar, const std::string& name, int i,
                          Color color, const std::string& icon) {
    return RoundButton(s, bar, name, Vec2{0, 0.5f}, Vec2{Column(i), 0}, kButton, color, icon);
}

// Widgets whose look depends on the draft or the selection are stored in the view, because
// EditorView::Refresh updates them later; the others are only wired. The lambdas hold the plain
// pointer v, which works because the view sits on the holder above all these buttons.
void BuildEditBar(engine::Scene& s, EditorView* v, GameObject* c) {
    v->editBar = TopBar(s, c, "Editor Bar");
    GameObject* bar = v->editBar;
    ViewScript::Wire(BarButton(s, bar, "editor_back", 0, kTeal, "back"), [v] { v->CloseEditor(); });
    v->undoButton = BarButton(s, bar, "undo", 1, kTeal, "undo");
    ViewScript::Wire(v->undoButton, [v] { v->UndoTapped(); });
    v->redoButton = BarButton(s, bar, "redo", 2, kTeal, "redo");
    ViewScript::Wire(v->redoButton, [v] { v->RedoTapped(); });
    // The icon given here is only a start value. Refresh sets the sprite of snapIcon from
    // draft.snapping, so the button always ends up showing the real state.
    engine::Button* snap = BarButton(s, bar, "snap", 3, kGrey, "snap_on");
    v->snapIcon = IconOf(snap);
    ViewScript::Wire(snap, [v] { v->SnapTapped(); });
    ViewScript::Wire(BarButton(s, bar, "theme", 4, kGrey, "theme"), [v] { v->ThemeTapped(); });
    v->binButton = BarButton(s, bar, "bin", 5, kRed, "bin");
    ViewScript::Wire(v->binButton, [v] { v->BinTapped(); });
    ViewScript::Wire(BarButton(s, bar, "test", 6, kGreen, "play"), [v] { v->TestTapped(); });
    v->shareButton = BarButton(s, bar, "share", 7, kOrange, "share");
    ViewScript::Wire(v->shareButton, [v] { v->ShareTapped(); });
    // Anchored to the bar's lower left corner with a negative y, so the text hangs just below the
    // bar instead of taking a button's slot. It starts empty because Refresh writes the proven or
    // not proven text.
    v->statusLabel = Label(s, bar, "", 40, kCream, Vec2{0, 0}, Vec2{260, -34}, Vec2{440, 56});
    v->statusLabel->alignment = engine::TextAnchor::MiddleLeft;
    v->statusLabel->bestFit = true;
}

// Adds one button to a page and its record to v->entries. The tool number decides what a touch on
// the field does while the entry is armed: 0 places the item, 1 paints sand and 2 takes it away,
// as EditorView::TouchBegan reads it.
void AddEntry(engine::Scene& s, EditorView* v, GameObject* page, int column,
              const std::string& name, const std::string& icon, Color color, LevelDraft::Item item,
              int tool) {
    engine::Button* b =
        RoundButton(s, page, name, Vec2{0, 0.5f}, Vec2{Column(column), 0}, kButton, color, icon);
    // Read before push_back, so it is the position the new entry is about to get. The lambda keeps
    // this number and not a pointer to the entry, since the vector may move its elements as it
    // grows; Arm and pressedEntry_ use the same numbering.
    const int index = static_cast<int>(v->entries.size());
    v->entries.push_back(EditorView::PaletteEntry{name, item, tool, b});
    ViewScript::Wire(b, [v, index] { v->Arm(index); });
}

// Fills in only the type, so all the other fields of the item keep their defaults.
LevelDraft::Item Kind(ObstacleType t) {
    LevelDraft::Item item;
    item.type = t;
    return item;
}

// One row of pages, so that the palette covers as little of the field as it can: the balls and
// the fixed and light things, the heavy and special things, the sand.
void BuildPalette(engine::Scene& s, EditorView* v, GameObject* c) {
    // 150 + 20 = 170, the same height as the bars at the top. The node's middle goes at half of
    // that, 85 above the bottom edge, and the anchors are then stretched sideways as in TopBar.
    const float height = kPaletteRow + 20;
    v->palette = Node(s, "Palette", c, Vec2{0.5f, 0}, Vec2{0, height / 2}, Vec2{1080, height});
    auto* r = v->palette->GetComponent<engine::RectTransform>();
    r->anchorMin = Vec2{0, 0};
    r->anchorMax = Vec2{1, 0};
    r->sizeDelta = Vec2{0, height};
    v->palette->AddComponent<engine::Image>()->color = Color{0.1f, 0.07f, 0.05f, 0.55f};
    // The pages are all put in the same place, and ShowPalettePage leaves one of them on. The
    // order of creation matters, since the lines below pick the pages by index.
    for (int k = 0; k < 3; ++k)
        v->palettePages.push_back(Node(s, "Palette Page " + std::to_string(k), v->palette,
                                       Vec2{0.5f, 0.5f}, Vec2{}, Vec2{1080, kPaletteRow}));
    GameObject* things = v->palettePages[0];
    GameObject* special = v->palettePages[1];
    GameObject* sand = v->palettePages[2];
    // Runs parallel to kBallColors and to the values of BallItem::BallColor: the loop uses k for
    // all three, so a new colour has to be added to each at the same position.
    const char* ballNames[] = {"ball_green", "ball_yellow", "ball_blue"};
    // Ball k takes column k and the wall is fixed at column 3, so this row has room for three
    // colours. A fourth would land on the wall's button unless the later columns move too.
    for (int k = 0; k < BallItem::kBallColorCount; ++k) {
        LevelDraft::Item ball;
        ball.ball = true;
        ball.color = static_cast<BallItem::BallColor>(k);
        AddEntry(s, v, things, k, ballNames[k], "ball", kBallColors[k], ball, 0);
    }
    AddEntry(s, v, things, 3, "wall", "wall", kGrey, Kind(ObstacleType::Wall), 0);
    AddEntry(s, v, things, 4, "peg", "peg", kGrey, Kind(ObstacleType::Peg), 0);
    AddEntry(s, v, things, 5, "box", "box", kOrange, Kind(ObstacleType::Box), 0);
    AddEntry(s, v, things, 6, "board", "board", kOrange, Kind(ObstacleType::Board), 0);
    AddEntry(s, v, special, 0, "iron", "iron", kGrey, Kind(ObstacleType::IronBall), 0);
    AddEntry(s, v, special, 1, "trapdoor", "trapdoor", kOrange, Kind(ObstacleType::Trapdoor), 0);
    AddEntry(s, v, special, 2, "bomb", "bomb", kRed, Kind(ObstacleType::Bomb), 0);
    AddEntry(s, v, special, 3, "star", "star", kStarGold, Kind(ObstacleType::Star), 0);
    AddEntry(s, v, special, 4, "cuthole", "cuthole", kTeal, Kind(ObstacleType::CutHole), 0);
    AddEntry(s, v, special, 5, "spike", "spike", kGrey, Kind(ObstacleType::Spike), 0);
    // Every switch the editor places opens every gate it places: one channel.
    AddEntry(s, v, sand, 0, "switch", "switch", kRed, Kind(ObstacleType::Switch), 0);
    AddEntry(s, v, sand, 1, "gate", "gate", kGrey, Kind(ObstacleType::Gate), 0);
    const Color sandColor = Color::FromBytes(214, 160, 90);
    // Sand and erase carry an empty item because a nonzero tool never places one: TouchBegan
    // paints and returns before it would read the item.
    AddEntry(s, v, sand, 2, "sand", "sand", sandColor, {}, 1);
    AddEntry(s, v, sand, 3, "erase", "erase", sandColor, {}, 2);
    ViewScript::Wire(
        RoundButton(s, sand, "fill", Vec2{0, 0.5f}, Vec2{Column(4), 0}, kButton, sandColor, "fill"),
        [v] { v->FillTapped(true); });
    ViewScript::Wire(RoundButton(s, sand, "clear", Vec2{0, 0.5f}, Vec2{Column(5), 0}, kButton,
                                 sandColor, "clear"),
                     [v] { v->FillTapped(false); });
    // A child of the palette itself, not of a page, so it stays visible while the pages change.
    // Column 7 is free on every page: the fullest one ends at column 6.
    ViewScript::Wire(RoundButton(s, v->palette, "palette_page", Vec2{0, 0.5f}, Vec2{Column(7), 0},
                                 kButton, kTeal, "more"),
                     [v] { v->NextPaletteTapped(); });
    // Has to come after the loop that fills palettePages, as it switches each page on or off by
    // its index.
    v->ShowPalettePage(0);
}

void BuildPlayBars(engine::Scene& s, EditorView* v, GameObject* c) {
    v->testBar = TopBar(s, c, "Test Bar");
    ViewScript::Wire(BarButton(s, v->testBar, "test_stop", 0, kTeal, "back"),
                     [v] { v->StopTest(); });
    // PlayFront::instance is looked up at the tap and not captured here, so the button does
    // nothing when there is no play at that moment.
    ViewScript::Wire(BarButton(s, v->testBar, "test_restart", 1, kTeal, "restart"), [v] {
        if (PlayFront* play = PlayFront::instance) play->RestartTrial();
    });
    v->testLabel =
        Title(s, v->testBar, "", 52, kCream, Vec2{0, 0.5f}, Vec2{650, 0}, Vec2{700, 110});
    // The check replays the level's solution: a curtain keeps it from the player, who has yet
    // to solve the level, and lets the replay's finger through to the field.
    v->checkBar = Fill(s, "Check", c);
    // The curtain is opaque, so it is made before the bar, the icon and the title, which have to
    // be seen on top of it.
    GameObject* curtainObj = Fill(s, "Check Curtain", v->checkBar);
    auto* curtain = curtainObj->AddComponent<engine::Image>();
    curtain->color = Color{0.12f, 0.08f, 0.06f, 1};
    curtain->raycastTarget = false;
    // Reaches past the column on wide screens.
    auto* r = curtainObj->GetComponent<engine::RectTransform>();
    r->SetOffsetMin(Vec2{-4000, -4000});
    r->SetOffsetMax(Vec2{4000, 4000});
    GameObject* bar = TopBar(s, v->checkBar, "Check Bar");
    // Goes through BackKeyPressed and not StopTest, because in Check mode that path also drops the
    // two result callbacks and reports the cancel to whoever asked for the check.
    ViewScript::Wire(BarButton(s, bar, "check_cancel", 0, kRed, "close"),
                     [v] { v->BackKeyPressed(); });
    Icon(s, v->checkBar, "import", Vec2{0.5f, 0.5f}, Vec2{0, 140}, 220, kOrange);
    Title(s, v->checkBar, L("Checking the level..."), 64, kCream, Vec2{0.5f, 0.5f}, Vec2{0, -60},
          Vec2{900, 120});
}

// Makes a round marker, the corner radius being half the size (170 gives 85). With an empty icon
// it is a flat disc without a shadow, as the selection uses it. It starts switched off, and
// EditorView::PlaceOnField shows and moves it.
engine::RectTransform* HandleImage(engine::Scene& s, GameObject* layer, const std::string& name,
                                   float size, Color color, const std::string& icon) {
    GameObject* h = Node(s, name, layer, Vec2{0.5f, 0.5f}, Vec2{}, Vec2{size, size});
    auto* img = h->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = size / 2;
    // Touches pass through to the field. The view finds a pressed handle itself by distance, in
    // HandleAt, which also allows a finger to miss it a little.
    img->raycastTarget = false;
    img->shadow = !icon.empty();
    if (!icon.empty()) Icon(s, h, icon, Vec2{0.5f, 0.5f}, Vec2{}, size * 0.6f, kCream);
    h->SetActive(false);
    return h->GetComponent<engine::RectTransform>();
}

// The layer fills the content and each marker is anchored to its middle, which is what lets
// PlaceOnField write a point in the layer's own coordinates straight into anchoredPosition.
void BuildHandles(engine::Scene& s, EditorView* v, GameObject* c) {
    v->handleLayer = Fill(s, "Handles", c);
    v->selectionRing =
        HandleImage(s, v->handleLayer, "Selection", 170, Color{1.0f, 0.97f, 0.9f, 0.35f}, "");
    v->rotateHandle = HandleImage(s, v->handleLayer, "Rotate Handle", kButton, kTeal, "rotate");
    v->lengthHandle = HandleImage(s, v->handleLayer, "Length Handle", kButton, kOrange, "stretch");
    v->radiusHandle = HandleImage(s, v->handleLayer, "Radius Handle", kButton, kGreen, "stretch");
}

// A modal panel over a veil, with its title and a close button named `closeName`: *root is
// the whole (switched off and on), the result the panel to fill.
GameObject* Modal(engine::Scene& s, GameObject* parent, const std::string& name, Vec2 size,
                  const std::string& title, const std::string& closeName, GameObject** root) {
    *root = Fill(s, name, parent);
    GameObject* veil = Fill(s, name + " Veil", *root);
    veil->AddComponent<engine::Image>()->color = Color{0.08f, 0.05f, 0.03f, 0.45f};
    GameObject* panel = Node(s, name + " Panel", *root, Vec2{0.5f, 0.5f}, Vec2{}, size);
    Panel(s, panel, 70);
    Title(s, panel, title, 72, kOrange, Vec2{0.5f, 1}, Vec2{0, -100}, Vec2{size.x - 100, 110});
    // The lambda needs the object itself. Capturing root would keep the address of the caller's
    // variable and read it only when the button is tapped.
    GameObject* self = *root;
    ViewScript::Wire(
        RoundButton(s, panel, closeName, Vec2{1, 1}, Vec2{-40, -40}, 140, kRed, "close"),
        [self] { self->SetActive(false); });
    self->SetActive(false);
    return panel;
}

void BuildSharePanel(engine::Scene& s, EditorView* v, GameObject* c) {
    GameObject* panel =
        Modal(s, c, "Share", Vec2{900, 960}, L("Share your level"), "share_close", &v->sharePanel);
    Label(s, panel, L("Send this code to a friend: Import on their stage screen opens it."), 42,
          kInk, Vec2{0.5f, 1}, Vec2{0, -220}, Vec2{780, 120})
        ->wrap = true;
    GameObject* box = Node(s, "Code", panel, Vec2{0.5f, 0.5f}, Vec2{0, -20}, Vec2{780, 400});
    auto* boxImg = box->AddComponent<engine::Image>();
    boxImg->color = Color{1, 1, 1, 0.85f};
    boxImg->cornerRadius = 30;
    // Holds only the start of a long code, written by ShareTapped. The COPY button takes the whole
    // text from lastShareCode, never from this label.
    v->shareLabel = Label(s, box, "", 34, kInk, Vec2{0.5f, 0.5f}, Vec2{}, Vec2{740, 370});
    v->shareLabel->wrap = true;
    v->shareLabel->shadow = false;
    ViewScript::Wire(PillButton(s, panel, "copy", Vec2{0.5f, 0}, Vec2{0, 130}, Vec2{460, 150},
                                kGreen, "check", L("COPY"), 60),
                     [v] { v->CopyTapped(); });
}

// Shown over the stage screen, outside the editor's content.
void BuildChooser(engine::Scene& s, EditorView* v, GameObject* holder) {
    // The close button only hides the panel, and that is enough: pickingCopy is false while the
    // chooser is open and is set only by the copy button, which closes the chooser itself.
    GameObject* panel = Modal(s, holder, "Create Chooser", Vec2{860, 700}, L("Make a level"),
                              "chooser_close", &v->chooser);
    ViewScript::Wire(PillButton(s, panel, "new_level", Vec2{0.5f, 0.5f}, Vec2{0, 40},
                                Vec2{640, 150}, kGreen, "create", L("NEW LEVEL"), 56),
                     [v] { v->NewLevelTapped(); });
    ViewScript::Wire(PillButton(s, panel, "copy_level", Vec2{0.5f, 0.5f}, Vec2{0, -150},
                                Vec2{640, 150}, kTeal, "stages", L("COPY A LEVEL"), 56),
                     [v] { v->CopyLevelTapped(); });
}

}  // namespace

// The component is added before any builder runs, since they store their widgets in it and
// BuildPalette already calls one of its methods. The chooser hangs on the holder, everything else
// on the content.
EditorView* EditorView::Build(engine::Scene& s, GameObject* parent) {
    GameObject* holder = Fill(s, "Editor View", parent);
    GameObject* c = Fill(s, "Editor Content", holder);
    auto* v = holder->AddComponent<EditorView>();
    v->container = c;
    BuildChooser(s, v, holder);
    BuildHandles(s, v, c);
    BuildEditBar(s, v, c);
    BuildPalette(s, v, c);
    BuildPlayBars(s, v, c);
    BuildSharePanel(s, v, c);
    // The edit bar and the palette are left on and these two are switched off, which matches Edit
    // mode. From then on SetMode decides which bars are seen.
    v->testBar->SetActive(false);
    v->checkBar->SetActive(false);
    return v;
}
