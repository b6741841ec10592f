/*
 * Builds the stage screen's object tree and switches it between the carousel and the vertical
 * list. Build creates the backdrop, carousel, list and top bar in that order, which is also their
 * stacking order, and wires the buttons to the picker and the screen. Show has the picker set up
 * its cards, totals their stars and starts a sequence that scrolls the list to levelButton, the
 * cell handed over through ScrollToCell. ListScroller moves the same list content under the
 * finger, so the sequence stops its coasting before placing it.
 */
#include "ui/stage/StageScreen.h"

#include <algorithm>
#include <cmath>

#include "data/LocalDB.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Clipboard.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutGroup.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "ui/EditorView.h"
#include "ui/IconArt.h"
#include "ui/LevelImport.h"
#include "ui/UIArt.h"
#include "ui/UIManager.h"
#include "ui/ViewScript.h"
#include "ui/stage/LevelCellButtonScript.h"
#include "ui/stage/StageArt.h"
#include "ui/stage/StageGridScript.h"
#include "ui/stage/StagePicker2.h"
#include "ui/stage/StageScript.h"
#include "ui/stage/StageSectionScript.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// The bar heights serve both the bars and the insets of the carousel and list between them, so
// changing one here moves both together.
constexpr float kTopBar = 200;
constexpr float kBottomBar = 180;
constexpr float kButton = 150;

// Stretches the object over its parent, inset by the given amounts. Negative amounts reach outside
// the parent: a side of -4000 adds 4000 units on the left and on the right.
engine::RectTransform* StretchIn(GameObject* o, float top, float bottom, float side = 0) {
    auto* r = o->GetComponent<engine::RectTransform>();
    if (!r) r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = Vec2{0, 0};
    r->anchorMax = Vec2{1, 1};
    r->pivot = Vec2{0.5f, 0.5f};
    r->SetOffsetMin(Vec2{side, bottom});
    r->SetOffsetMax(Vec2{-side, -top});
    return r;
}

// Pivot of `r` in its parent's pivot space, y only.
float LocalY(const engine::RectTransform* r) {
    const engine::RectTransform* parent = r->parentRect();
    if (!parent) return r->anchoredPosition.y;
    // Maps the rectangle's own origin into the parent's space. Unlike anchoredPosition, the result
    // does not depend on the anchors, so values from successive levels can be added up.
    return r->LocalIn(parent->rect()).Apply(Vec2{}).y;
}

// Screen pixels per canvas unit. Without a canvas it is 1, which leaves pointer movement unscaled.
float CanvasScale(const GameObject* o) {
    const auto* r = o->GetComponent<engine::RectTransform>();
    const engine::Canvas* c = r ? r->canvas() : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}

}  // namespace

void ListScroller::OnBeginDrag(const engine::PointerEventData&) {
    // A touch catches a coasting list at once, and the old speed does not leak into the new drag.
    coasting = false;
    velocity = 0;
}

void ListScroller::OnDrag(const engine::PointerEventData& e) {
    if (!content) return;
    const float dy = e.delta.y / CanvasScale(gameObject());
    content->anchoredPosition.y += dy;
    // The floor on the frame time keeps a very short or zero frame from turning a small movement
    // into a huge speed.
    const float dt = std::max(engine::Time::unscaledDeltaTime(), 1.0f / 240.0f);
    // A movement of 10 units in a frame of 1/60 s is 600 units per second; from rest, the first
    // such event brings velocity to 240.
    velocity = 0.6f * velocity + 0.4f * dy / dt;
    Clamp();
}

void ListScroller::OnEndDrag(const engine::PointerEventData&) {
    coasting = true;
}

void ListScroller::Update() {
    if (!coasting || !content) return;
    const float dt = engine::Time::unscaledDeltaTime();
    content->anchoredPosition.y += velocity * dt;
    // Exponential decay slows the list alike at different frame rates. The coast covers about
    // velocity / kFriction, so a release at 2000 units per second runs on for roughly 500 units.
    velocity *= std::exp(-kFriction * dt);
    // Reaching either end stops the coast too, as does a speed too low to notice.
    if (Clamp() || std::fabs(velocity) < 20) coasting = false;
}

bool ListScroller::Clamp() {
    if (!content) return false;
    const auto* view = gameObject()->GetComponent<engine::RectTransform>();
    // How far the content can travel: 3000 units in a view of 1600 leave 1400. Content shorter
    // than the view gets 0 and stays at the top.
    const float room = std::max(0.0f, content->rect().height - view->rect().height);
    const float y = content->anchoredPosition.y;
    content->anchoredPosition.y = std::clamp(y, 0.0f, room);
    return content->anchoredPosition.y != y;
}

namespace {
using namespace StageArt;

// The title screen stays underneath; the backdrop hides it and takes its fingers.
void BuildBackdrop(engine::Scene& s, GameObject* root) {
    GameObject* backdropObj = s.CreateObject("Backdrop", root->transform());
    // Reaches past the column on wide screens.
    StretchIn(backdropObj, -4000, -4000, -4000);
    auto* backdrop = backdropObj->AddComponent<engine::Image>();
    backdrop->color = Color{0.17f, 0.11f, 0.08f, 1};
    backdrop->shading = 0.25f;
}

// The carousel of stage cards between the bars, with its arrows and dots in the bottom bar.
StagePicker2* BuildCarousel(engine::Scene& s, StageScreen* screen, GameObject* root) {
    screen->carousel = s.CreateObject("Carousel", root->transform());
    StretchIn(screen->carousel, 0, 0);
    GameObject* area = s.CreateObject("Stage Picker", screen->carousel->transform());
    StretchIn(area, kTopBar, kBottomBar);
    area->AddComponent<engine::Image>()->color = Color{1, 1, 1, 0};  // catches drags
    auto* picker = area->AddComponent<StagePicker2>();
    // In a wide window the neighbouring cards stand outside the column, where a finger would
    // otherwise land on the backdrop: the drag catcher reaches past the column on both sides,
    // behind the cards.
    GameObject* wideCatch = s.CreateObject("Wide Drag Catcher", area->transform());
    StretchIn(wideCatch, 0, 0, -4000);
    wideCatch->AddComponent<engine::Image>()->color = Color{1, 1, 1, 0};
    // Hangs from the view's left edge by its own left edge, so its anchored x is the offset the
    // picker scrolls by. The width here is provisional, as StagePicker2::Init sets it from the
    // cards; the height follows the view through the anchors below.
    GameObject* strip = Node(area->transform(), "Strip", {0, 0.5f}, {}, {1000, 0}, {0, 0.5f});
    auto* stripRect = strip->GetComponent<engine::RectTransform>();
    stripRect->anchorMin = Vec2{0, 0};
    stripRect->anchorMax = Vec2{0, 1};
    picker->rTRN = stripRect;
    picker->cardTemplate = [](engine::Transform* parent, Vec2 size) {
        return StageScript::Build(parent, size);
    };
    screen->stagePicker = picker;

    GameObject* bottom = Node(screen->carousel->transform(), "Bottom Bar", {0.5f, 0},
                              {0, kBottomBar / 2}, {1080, kBottomBar});
    engine::Button* left =
        IconButton(bottom->transform(), "left", "left", {0.5f, 0.5f}, {-330, 0}, kButton, kTeal);
    engine::Button* right =
        IconButton(bottom->transform(), "right", "right", {0.5f, 0.5f}, {330, 0}, kButton, kTeal);
    ViewScript::Wire(left, [picker] { picker->LeftButtonTapped(); });
    ViewScript::Wire(right, [picker] { picker->RightButtonTapped(); });
    // The picker switches these off at the first and last card.
    picker->leftButton = left->gameObject();
    picker->rightButton = right->gameObject();
    screen->dots = Node(bottom->transform(), "Dots", {0.5f, 0.5f}, {}, {440, 60});

    return picker;
}

// The vertical list below the top bar, hidden until the list button shows it.
void BuildList(engine::Scene& s, StageScreen* screen, GameObject* root) {
    screen->list = s.CreateObject("Stage List", root->transform());
    StretchIn(screen->list, kTopBar, 0);
    screen->list->AddComponent<engine::Image>()->color = Color{1, 1, 1, 0};  // catches drags
    auto* scroller = screen->list->AddComponent<ListScroller>();
    GameObject* content =
        Node(screen->list->transform(), "Stage Grid", {0.5f, 1}, {}, {960, 0}, {0.5f, 1});
    auto* contentRect = content->GetComponent<engine::RectTransform>();
    // Anchored and pivoted at the top, the content grows downwards as StageGridScript sets its
    // height. An anchored y of 0 shows the top, and larger values scroll towards the end, which is
    // what ListScroller::Clamp counts on.
    contentRect->anchorMin = Vec2{0, 1};
    contentRect->anchorMax = Vec2{1, 1};
    contentRect->sizeDelta = Vec2{0, 0};
    scroller->content = contentRect;
    auto* layout = content->AddComponent<engine::LayoutGroup>();
    layout->spacing = 36;
    // The last two values are the ones StageGridScript::Populate adds to the height of the
    // sections.
    layout->padding = engine::Vec4{0, 0, 24, 60};
    layout->childAlignment = engine::LayoutGroup::Align::Center;
    screen->layout = layout;
    auto* grid = content->AddComponent<StageGridScript>();
    grid->sectionTemplate = [](engine::Transform* parent) {
        return StageSectionScript::Build(parent, 940);
    };
    screen->stageGrid = grid;
    screen->list->SetActive(false);
}

// The top bar comes last so that it covers the list scrolled under it: close, list, the level
// editor's two doors and the stars collected.
void BuildTopBar(engine::Scene& s, StageScreen* screen, GameObject* root, StagePicker2* picker) {
    GameObject* top =
        Node(root->transform(), "Top Bar", {0.5f, 1}, {0, -kTopBar / 2}, {0, kTopBar});
    auto* topRect = top->GetComponent<engine::RectTransform>();
    topRect->anchorMin = Vec2{0, 1};
    topRect->anchorMax = Vec2{1, 1};
    // The bar's ground runs up past the safe area, over the status bar's strip.
    GameObject* ground = s.CreateObject("Ground", top->transform());
    StretchIn(ground, -4000, 0, -4000);
    auto* topImg = ground->AddComponent<engine::Image>();
    topImg->color = Color{0.20f, 0.13f, 0.09f, 1};
    topImg->shadow = true;
    topImg->raycastTarget = true;
    screen->closeButton = UIArt::RoundButton(s, top, "back", {0, 0.5f}, {kButton / 2 + 25, 0},
                                             kButton, kTeal, "back");
    ViewScript::Wire(screen->closeButton, [screen] {
        if (screen->onClose) screen->onClose();
    });
    // The top bar is built after the carousel, so the picker gets its close button here rather
    // than in BuildCarousel.
    picker->closeButton = screen->closeButton->gameObject();
    screen->listButton = IconButton(top->transform(), "list", "list", {1, 0.5f},
                                    {-kButton / 2 - 25, 0}, kButton, kOrange);
    // Kept so that ShowList can swap the picture each time the view changes.
    screen->listButtonIcon = screen->listButton->gameObject()
                                 ->transform()
                                 ->Find("Icon")
                                 ->gameObject()
                                 ->GetComponent<engine::Image>();
    ViewScript::Wire(screen->listButton, [screen] { screen->ShowList(!screen->listShown()); });
    // The level editor's two doors: a new level, and a level someone shared.
    ViewScript::Wire(UIArt::RoundButton(s, top, "create", {1, 0.5f}, {-kButton * 1.5f - 50, 0},
                                        kButton, UIArt::kGreen, "create"),
                     [] {
                         if (EditorView::instance) EditorView::instance->ShowCreateChooser();
                     });
    ViewScript::Wire(UIArt::RoundButton(s, top, "import", {0, 0.5f}, {kButton * 1.5f + 50, 0},
                                        kButton, UIArt::kGreen, "import"),
                     [] { ImportLevelCode(engine::Clipboard::GetText()); });
    engine::Image* pill =
        Panel(top->transform(), "Stars", {0.5f, 0.5f}, {}, {330, 120}, Color{0, 0, 0, 0.35f}, 60);
    engine::Image* star =
        Panel(pill->transform(), "Star", {0, 0.5f}, {70, 2}, {92, 92}, kOrange, 0);
    star->sprite = IconArt::Get("star");
    // The 0 stands until Show writes the total.
    screen->starsLabel =
        Label(pill->transform(), "0", 70, kCream, {0.5f, 0.5f}, {40, 2}, {200, 100});
    screen->starsLabel->outlineWidth = 4;
    screen->starsLabel->outlineColor = kInk;
}

}  // namespace

StageScreen* StageScreen::Build(engine::Transform* container) {
    engine::Scene& s = *container->gameObject()->scene();
    GameObject* root = s.CreateObject("Stage Screen", container);
    StretchIn(root, 0, 0);
    // Added before the parts are built, because the builders store their objects in it and their
    // button handlers capture it.
    auto* screen = root->AddComponent<StageScreen>();
    BuildBackdrop(s, root);
    StagePicker2* picker = BuildCarousel(s, screen, root);
    // Runs whenever the picker refreshes its arrows or its index changes, which keeps the dots in
    // step without the picker knowing about them.
    picker->onIndexShown = [screen] { screen->UpdateDots(); };
    BuildList(s, screen, root);
    BuildTopBar(s, screen, root, picker);
    return screen;
}

void StageScreen::Awake() {
    // Makes this screen the host for level cells. Its part of that role is ScrollToCell, which
    // stores the cell that ScrollToCellSequence later looks for; OnDestroy gives the role up.
    StageCellHost::instance.Claim(this);
}

void StageScreen::OnDestroy() {
    StageCellHost::instance.Release(this);
}

void StageScreen::Show() {
    // Has to come before the star count: setting up the cards is what fills in their
    // starsCollected.
    stagePicker->Init();
    // The counter beside the star counts stars: those of the cards under it, one per stage.
    if (starsLabel && PlayFront::instance.Need()) {
        int stars = 0;
        for (const StageScript* card : stagePicker->stageSections) stars += card->starsCollected;
        starsLabel->text = std::to_string(stars);
    }
    // Needs the cards from Init, and returns without doing anything when there are none.
    stagePicker->Setup();
    StartSequence("ScrollToCell", ScrollToCellSequence());
}

bool StageScreen::listShown() const {
    return list && list->activeSelf();
}

void StageScreen::ShowList(bool on) {
    if (!list || !carousel) return;
    // The bottom bar is a child of the carousel, so the arrows and dots go with it.
    carousel->SetActive(!on);
    // The first activation makes StageGridScript build its sections, and this is why the scroll
    // below is started only afterwards.
    list->SetActive(on);
    // The icon shows the view a tap would lead to, not the one on screen.
    if (listButtonIcon) listButtonIcon->sprite = StageArt::Icon(on ? "cards" : "list");
    if (on) StartSequence("ScrollToCell", ScrollToCellSequence());
}

bool StageScreen::Back() {
    // False tells the caller that there was nothing to go back from inside the screen, so the step
    // back is its own to take.
    if (!listShown()) return false;
    ShowList(false);
    return true;
}

engine::Sequence StageScreen::ScrollToCellSequence() {
    // Waits for the frame to finish, so that sections and cells made during it exist before they
    // are measured.
    co_await engine::EndOfFrame();
    // With no cell handed over, the list stays where it is.
    if (!levelButton || !layout) co_return;
    // Sections made this frame are placed now rather than at the next canvas update.
    layout->Apply();
    auto* cellRect = levelButton->gameObject()->GetComponent<engine::RectTransform>();
    // Relies on the nesting of cell, grid, section and list content; a further level in between
    // would throw off the sum of positions below.
    auto* gridRect = cellRect->parentRect();
    auto* sectionRect = gridRect ? gridRect->parentRect() : nullptr;
    if (!gridRect || !sectionRect) co_return;
    const float a = LocalY(cellRect), b = LocalY(gridRect), c = LocalY(sectionRect);
    engine::Log::InfoParts("levelButton position: ", a);
    engine::Log::InfoParts("levelGrid position: ", b);
    engine::Log::InfoParts("stageObject position: ", c + layout->padding.z);
    auto* layoutRect = layout->gameObject()->GetComponent<engine::RectTransform>();
    const float Hp = layoutRect->parentRect()->rect().height;
    const float Hc = layoutRect->rect().height;
    // The sum is the cell's height relative to the content's top, negative downwards, and half the
    // view's height brings the cell to the middle. With a view of 1600, a cell at -1500 gives
    // -700, so the content moves up by 700; a cell at -300 gives 500, which is cut to 0 and leaves
    // the list at its top.
    const float m = std::min(std::max(a + b + c + Hp / 2, -Hc), 0.0f);
    engine::Log::InfoParts("Cell position: ", -m);
    // A coast still running would carry the list away from the cell in the next Update.
    if (auto* scroller = list ? list->GetComponent<ListScroller>() : nullptr)
        scroller->coasting = false;
    layoutRect->anchoredPosition = Vec2{0, -m};
}

void StageScreen::UpdateDots() {
    if (!dots) return;
    const int n = static_cast<int>(stagePicker->stageSections.size());
    engine::Transform* t = dots->transform();
    // Dots are only added here, never removed. When there are fewer stages than before, the loop
    // below switches the surplus off, and they serve again later.
    while (t->childCount() < n) {
        GameObject* dot = dots->scene()->CreateObject("Dot", t);
        dot->AddComponent<engine::RectTransform>();
        dot->AddComponent<engine::Image>()->raycastTarget = false;
    }
    // Up to seven dots stand 56 apart; beyond that they close up to fit the 440 units of the row,
    // so ten stand 44 apart. The max guards the division when there are no cards.
    const float step = std::min(56.0f, 440.0f / std::max(n, 1));
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* dot = t->GetChild(i)->gameObject();
        dot->SetActive(i < n);
        if (i >= n) continue;
        const bool at = i == stagePicker->index;
        auto* r = dot->GetComponent<engine::RectTransform>();
        const float d = at ? 36 : 24;
        r->sizeDelta = Vec2{d, d};
        // Centres the row on its parent: five dots 56 apart run from -112 to 112.
        r->anchoredPosition = Vec2{(static_cast<float>(i) - (n - 1) / 2.0f) * step, 0};
        auto* img = dot->GetComponent<engine::Image>();
        // Half the side as radius makes the square a circle, so it has to follow the size as the
        // current dot changes.
        img->cornerRadius = d / 2;
        img->color = at ? StageArt::kOrange : Color{1, 0.97f, 0.9f, 0.55f};
    }
}
