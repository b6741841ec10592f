/*
 * Exercises the widget layer without a window: a fixture builds a scene with one canvas on a 1080
 * by 1920 screen, and helpers hang rectangles and images on it. Layout tests read screen corners
 * straight from the rectangles, touch tests feed pointer events to the scene's input and tick a
 * frame before looking at callbacks and state, and drawing tests have the canvas populate a
 * UIDrawList and inspect its vertices, commands and textures. Screen size and time are shared by
 * the whole process, so the fixture resets them around the tests. The last group needs no scene:
 * it fills a draw list by hand and checks how JoinRuns reorders and merges its commands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/render/UIDrawList.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/FontLibrary.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutGroup.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Text.h"

using namespace engine;

namespace {

// The time step handed to Tick, one frame at 60 frames a second.
constexpr float kFrame = 1.0f / 60.0f;

// Compares the two axes separately, so a failure names the one that is off. The default tolerance
// absorbs float rounding; rotated corners pass a wider one.
void ExpectNear(Vec2 a, Vec2 b, float tol = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// A canvas at the reference resolution (one canvas unit per pixel) unless a test resizes.
class WidgetTest : public ::testing::Test {
  protected:
    // Time and Screen outlive a single test, so both are put back to known values before the
    // canvas is made. The expected pixel positions below rely on this 1080 by 1920 screen.
    void SetUp() override {
        Time::Reset();
        Screen::SetSize(1080, 1920);
        canvasObj = scene.CreateObject("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        scene.Tick(kFrame);  // Start, so Update handles touches
    }
    // Some tests resize the screen. gtest runs this after a failed assertion too, so a resized
    // screen does not leak into the next test.
    void TearDown() override { Screen::SetSize(1080, 1920); }

    // Places a new object under `parent`, or directly under the canvas when `parent` is null. With
    // equal anchors `size` is the rectangle's own size; with anchors apart it is added to the span
    // between them, so a negative size insets the rectangle.
    RectTransform* Rect(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                        Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        GameObject* o = scene.CreateObject(name, parent ? parent : canvasObj->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }
    // A solid image that fingers hit.
    Image* Panel(const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
        // Anchors and pivot all sit at the lower-left, so `pos` is the panel's lower-left corner
        // inside its parent: {100, 100} with size {200, 100} covers x 100 to 300 and y 100 to 200.
        RectTransform* rt = Rect(name, parent, {0, 0}, {0, 0}, pos, size, {0, 0});
        return rt->gameObject()->AddComponent<Image>();
    }
    // Finger 0 goes down, moves if the two points differ, and lifts. Each event gets a tick of its
    // own, so the widgets meet press, move and release on separate frames as they would with a
    // real finger.
    void Tap(Vec2 down, Vec2 up) {
        scene.input().PointerDown(0, down);
        scene.Tick(kFrame);
        if (up.x != down.x || up.y != down.y) {
            scene.input().PointerMove(0, up);
            scene.Tick(kFrame);
        }
        scene.input().PointerUp(0, up);
        scene.Tick(kFrame);
    }

    Scene scene;
    // Both are set afresh by SetUp and point into `scene`; the tests never delete them.
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

// ---- Layout math ----

struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec2 lowerLeft, upperRight;  // expected screen corners (canvas = screen here)
};

class AnchorTest : public WidgetTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, CornersFollowAnchorsPivotAndPosition) {
    const AnchorCase& c = GetParam();
    RectTransform* rt = Rect("r", nullptr, c.anchorMin, c.anchorMax, c.pos, c.size, c.pivot);
    // Corners run counter-clockwise from the lower-left: 0 lower-left, 1 lower-right, 2
    // upper-right, 3 upper-left. Two opposite ones are enough to pin an unrotated rectangle.
    Vec2 corners[4];
    rt->GetScreenCorners(corners);
    ExpectNear(corners[0], c.lowerLeft);
    ExpectNear(corners[2], c.upperRight);
}

// The pivot lands on the anchor point plus the position, and the size spreads around it. For
// top_right_pivot that is 1080 - 20 = 1060 and 1920 - 30 = 1890, the upper-right corner; taking
// off 200 by 100 gives {860, 1790}. For stretched_with_insets the height is 1920 - 29 = 1891
// around a centre at 960 - 14.5 = 945.5, so it runs from 0 to 1891.
INSTANTIATE_TEST_SUITE_P(Layout, AnchorTest,
                         ::testing::Values(AnchorCase{"centre",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {440, 910},
                                                      {640, 1010}},
                                           AnchorCase{"top_right_pivot",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-20, -30},
                                                      {200, 100},
                                                      {860, 1790},
                                                      {1060, 1890}},
                                           AnchorCase{"bottom_left_pivot_offset",
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {10, 20},
                                                      {50, 60},
                                                      {10, 20},
                                                      {60, 80}},
                                           AnchorCase{"stretched_with_insets",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, -14.5f},
                                                      {0, -29},
                                                      {0, 0},
                                                      {1080, 1891}},
                                           AnchorCase{"stretched_width_only",
                                                      {0, 1},
                                                      {1, 1},
                                                      {0.5f, 1},
                                                      {0, -100},
                                                      {-40, 80},
                                                      {20, 1740},
                                                      {1060, 1820}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, ChildAnchorsToItsParentRectangle) {
    RectTransform* parent = Rect("p", nullptr, {0, 0}, {0, 0}, {100, 200}, {400, 300}, {0, 0});
    // The parent's upper-right corner is at {500, 500}. The child's pivot, its own upper-right,
    // sits 10 in from there at {490, 490}, and its 50 by 50 size reaches back to {440, 440}.
    RectTransform* child =
        Rect("c", parent->transform(), {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {1, 1});
    Vec2 c[4];
    child->GetScreenCorners(c);
    ExpectNear(c[0], {440, 440});
    ExpectNear(c[2], {490, 490});
}

TEST_F(WidgetTest, RotationAndScaleTurnAboutThePivot) {
    RectTransform* rt = Rect("r", nullptr, {0, 0}, {0, 0}, {500, 500}, {200, 100}, {0, 0});
    rt->transform()->SetLocalEulerAngles(Vec3{0, 0, 90});
    rt->transform()->SetLocalScale(Vec3{2, 2, 1});
    Vec2 c[4];
    rt->GetScreenCorners(c);
    ExpectNear(c[0], {500, 500});         // the pivot stays put
    ExpectNear(c[1], {500, 900}, 0.05f);  // +x now points up, twice as long
    ExpectNear(c[3], {300, 500}, 0.05f);  // +y points left
    // Turned and doubled, the rectangle covers x 300 to 500 and y 500 to 900. The second point
    // would be inside if the hit test ignored the rotation, so the pair shows that it follows the
    // drawn shape.
    EXPECT_TRUE(rt->ContainsScreenPoint(Vec2{450, 600}));
    EXPECT_FALSE(rt->ContainsScreenPoint(Vec2{550, 600}));
}

TEST_F(WidgetTest, OffsetsRoundTripAndStretch) {
    // The uneven pivot matters: offsets are measured from the edges, while position depends on the
    // pivot, so a mistake in converting between them would show here and could cancel out at 0.5.
    RectTransform* rt = Rect("r", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.3f, 0.7f});
    rt->SetOffsetMin(Vec2{0, 12});
    rt->SetOffsetMax(Vec2{0, -29});
    ExpectNear(rt->offsetMin(), {0, 12});
    ExpectNear(rt->offsetMax(), {0, -29});
    // The insets of 12 below and 29 above add up to 41. Setting the upper offset must not disturb
    // the lower one that was set before it.
    EXPECT_NEAR(rt->rect().height, 1920 - 41, 0.01f);
    // Stretch drops the insets, so the rectangle fills the whole canvas again.
    rt->Stretch();
    EXPECT_NEAR(rt->rect().width, 1080, 0.01f);
    EXPECT_NEAR(rt->rect().height, 1920, 0.01f);
}

// A screen size, the blend between fitting the width (0) and the height (1), and the pixels per
// canvas unit that should result.
struct ScaleCase {
    int w, h;
    float match;
    float scale;
};

class CanvasScaleTest : public WidgetTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaleTest, ScaleFactorFitsTheReferenceResolution) {
    const ScaleCase& c = GetParam();
    Screen::SetSize(c.w, c.h);
    // No tick follows the change, so the scale has to reflect the new screen and match value as
    // soon as it is asked for. Width alone gives 540 / 1080 = 0.5; height alone gives 2400 / 1920
    // = 1.25.
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // The canvas measures itself in units, so units times scale must give back the pixels: at
    // scale 1.25 a 1080 pixel screen is 864 units wide.
    EXPECT_NEAR(canvas->size().x * c.scale, static_cast<float>(c.w), 0.01f);
    // A child anchored at the top-right corner lands on the screen's corner at any size.
    RectTransform* rt = Rect("corner", nullptr, {1, 1}, {1, 1}, {0, 0}, {10, 10}, {1, 1});
    ExpectNear(rt->screenPosition(), {static_cast<float>(c.w), static_cast<float>(c.h)});
}

INSTANTIATE_TEST_SUITE_P(Layout, CanvasScaleTest,
                         ::testing::Values(ScaleCase{540, 960, 0, 0.5f},
                                           ScaleCase{1080, 2400, 0, 1.0f},
                                           ScaleCase{1080, 2400, 1, 1.25f},
                                           // Blend on a log scale: sqrt(0.5 * 2).
                                           ScaleCase{540, 3840, 0.5f, 1.0f}));

TEST_F(WidgetTest, VerticalLayoutStacksChildrenFromTheTop) {
    RectTransform* list = Rect("list", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 1000}, {0, 0});
    auto* layout = list->gameObject()->AddComponent<LayoutGroup>();
    layout->spacing = 10;
    layout->padding = Vec4{20, 20, 30, 0};  // left, right, top, bottom
    layout->childAlignment = LayoutGroup::Align::Start;
    // The children are anchored to the list's centre, where this one would stand from y 475 to
    // 525. The corners checked at the end can therefore only come from the layout.
    RectTransform* a = Rect("a", list->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    RectTransform* hidden =
        Rect("hidden", list->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 500});
    RectTransform* b = Rect("b", list->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
    // If the hidden child still took up room, its 500 units and one more gap would push b's top
    // from 910 down to 400.
    hidden->gameObject()->SetActive(false);
    canvas->ApplyLayout();
    Vec2 ca[4], cb[4];
    a->GetScreenCorners(ca);
    b->GetScreenCorners(cb);
    ExpectNear(ca[3], {20, 970});  // upper-left: below the top padding
    ExpectNear(cb[3], {20, 910});  // 50 tall plus 10 spacing further down; inactive skipped
    ExpectNear(cb[1], {220, 830});
}

// The canvas keeps the layout groups it found between frames: a group added, shown, hidden or
// enabled later, and a parent changed, must still be laid out the next time.
TEST_F(WidgetTest, LayoutFollowsGroupsAddedShownAndMovedAfterTheFirstLayout) {
    RectTransform* list = Rect("list", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 1000}, {0, 0});
    RectTransform* a = Rect("a", list->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    RectTransform* b = Rect("b", list->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 80});
    canvas->ApplyLayout();  // no group yet: both stay where they were put
    auto topOf = [](RectTransform* rt) {
        Vec2 c[4];
        rt->GetScreenCorners(c);
        return c[3].y;  // the upper-left corner
    };
    // Centred in a list 1000 high, a 50 tall child has its top at 500 + 25 = 525 and an 80 tall
    // one at 500 + 40 = 540.
    EXPECT_NEAR(topOf(a), 525, 0.01f);
    EXPECT_NEAR(topOf(b), 540, 0.01f);
    auto* layout = list->gameObject()->AddComponent<LayoutGroup>();
    layout->childAlignment = LayoutGroup::Align::Start;
    // The first pass found no group here, so this one must notice the component added since. With
    // no spacing set, a starts at the top and b right under it, at 1000 - 50 = 950.
    canvas->ApplyLayout();
    EXPECT_NEAR(topOf(a), 1000, 0.01f);
    EXPECT_NEAR(topOf(b), 950, 0.01f);
    // Moved under a hidden holder and back: out of the layout, then in again.
    GameObject* holder =
        Rect("holder", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 1000}, {0, 0})->gameObject();
    // The holder has the list's size and stands at the canvas's origin, so changing parents does
    // not shift the list on the screen; a change in b's height can only mean a new layout.
    holder->SetActive(false);
    list->transform()->SetParent(holder->transform(), false);
    layout->spacing = 10;
    // The list is under a hidden object, so the new spacing has to wait: b stays at 950 until the
    // holder is shown, then drops to 1000 - 50 - 10 = 940.
    canvas->ApplyLayout();
    EXPECT_NEAR(topOf(b), 950, 0.01f);
    holder->SetActive(true);
    canvas->ApplyLayout();
    EXPECT_NEAR(topOf(b), 940, 0.01f);
    // A disabled group is skipped in the same way: the spacing of 20 takes effect only once it is
    // enabled again, moving b to 930.
    layout->SetEnabled(false);
    layout->spacing = 20;
    canvas->ApplyLayout();
    EXPECT_NEAR(topOf(b), 940, 0.01f);
    layout->SetEnabled(true);
    canvas->ApplyLayout();
    EXPECT_NEAR(topOf(b), 930, 0.01f);
    // A list put together outside the interface's tree and then hung into it.
    GameObject* loose = scene.CreateObject("loose", nullptr);
    auto* looseRect = loose->AddComponent<RectTransform>();
    looseRect->sizeDelta = Vec2{400, 1000};
    looseRect->anchorMin = looseRect->anchorMax = looseRect->pivot = Vec2{0, 0};
    RectTransform* c = Rect("c", loose->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60});
    loose->AddComponent<LayoutGroup>()->childAlignment = LayoutGroup::Align::Start;
    // This pass runs while the group is still outside the canvas's tree. Hanging the list in
    // afterwards adds no component and shows no object, so the change of parent alone must bring
    // the group into the layout. Left alone, c would have its top at 530.
    canvas->ApplyLayout();
    loose->transform()->SetParent(canvasObj->transform(), false);
    canvas->ApplyLayout();
    EXPECT_NEAR(topOf(c), 1000, 0.01f);
}

// ---- Hit testing ----

TEST_F(WidgetTest, HitTestFindsTheTopmostBlockingWidget) {
    Image* back = Panel("back", nullptr, {0, 0}, {500, 500});
    Image* front = Panel("front", nullptr, {100, 100}, {100, 100});
    EXPECT_EQ(canvas->Raycast(Vec2{150, 150}), front->gameObject());  // later sibling on top
    EXPECT_EQ(canvas->Raycast(Vec2{300, 300}), back->gameObject());
    EXPECT_EQ(canvas->Raycast(Vec2{600, 600}), nullptr);

    // An image that is no raycast target is still drawn but lets the finger fall to whatever lies
    // beneath it.
    front->raycastTarget = false;
    EXPECT_EQ(canvas->Raycast(Vec2{150, 150}), back->gameObject());
    back->gameObject()->SetActive(false);
    EXPECT_FALSE(canvas->IsOverWidget(Vec2{300, 300}));
}

TEST_F(WidgetTest, CanvasGroupThatDoesNotBlockLetsFingersThrough) {
    Image* panel = Panel("panel", nullptr, {0, 0}, {500, 500});
    Image* inner = Panel("inner", panel->transform(), {10, 10}, {100, 100});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    EXPECT_TRUE(canvas->IsOverWidget(Vec2{50, 50}));
    // The flag reaches down the hierarchy: the point {50, 50} is over the inner panel, which has
    // no group of its own yet, and it stops blocking too.
    group->blocksRaycasts = false;
    EXPECT_FALSE(canvas->IsOverWidget(Vec2{50, 50}));
    EXPECT_FALSE(canvas->IsOverWidget(Vec2{300, 300}));
    // A nested group that ignores its parents blocks again.
    auto* own = inner->gameObject()->AddComponent<CanvasGroup>();
    // This frees only the inner panel from the group above. The point {300, 300}, over the outer
    // panel alone, stays open to fingers.
    own->ignoreParentGroups = true;
    EXPECT_TRUE(canvas->IsOverWidget(Vec2{50, 50}));
    EXPECT_FALSE(canvas->IsOverWidget(Vec2{300, 300}));
}

TEST_F(WidgetTest, InputAsksTheCanvasWhetherAFingerIsOverAWidget) {
    Panel("button", nullptr, {0, 0}, {200, 200});
    // Two fingers are down at once, with ids that do not start at zero, so the answer has to be
    // kept per finger and looked up by id.
    scene.input().PointerDown(3, Vec2{100, 100});
    scene.input().PointerDown(4, Vec2{800, 800});
    scene.Tick(kFrame);
    EXPECT_TRUE(scene.input().IsPointerOverWidget(3));
    EXPECT_FALSE(scene.input().IsPointerOverWidget(4));
}

// ---- Buttons by touch ----

class ButtonTest : public WidgetTest {
  protected:
    // The base fixture goes first, since Panel needs its canvas. The button then covers x 100 to
    // 300 and y 100 to 200, which the touch points below are chosen against.
    void SetUp() override {
        WidgetTest::SetUp();
        image = Panel("button", nullptr, {100, 100}, {200, 100});
        button = image->gameObject()->AddComponent<Button>();
        // Counts calls, so a test can tell one click from two as well as from none.
        button->onClick.AddListener([this] { ++clicks; });
    }
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, PressAndReleaseInsideClicksOnce) {
    // The finger slips by 10 pixels each way but stays on the button, which must still count as a
    // click.
    Tap(Vec2{150, 150}, Vec2{160, 140});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotClick) {
    Tap(Vec2{150, 150}, Vec2{600, 150});
    EXPECT_EQ(clicks, 0);
    Tap(Vec2{600, 150}, Vec2{150, 150});  // pressed elsewhere, released on it
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, NonInteractableButtonsIgnoreTouches) {
    button->interactable = false;
    Tap(Vec2{150, 150}, Vec2{150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(canvas->IsOverWidget(Vec2{150, 150}));  // still blocks digging
    button->interactable = true;
    // A group on the canvas object lies above the button, so switching it off disables the button
    // although its own flag is back on.
    auto* group = canvasObj->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(Vec2{150, 150}, Vec2{150, 150});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    Tap(Vec2{150, 150}, Vec2{150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, HeldButtonShowsPressedAndShrinks) {
    UIDrawList list;
    canvas->Populate(list);
    const float idleWidth = list.vertices()[3].pos.x - list.vertices()[0].pos.x;
    // The finger is held down by hand here, because Tap would lift it again before the pressed
    // look could be examined.
    scene.input().PointerDown(0, Vec2{150, 150});
    scene.Tick(kFrame);
    EXPECT_TRUE(button->pressed());
    list.Clear();
    canvas->Populate(list);
    EXPECT_EQ(image->transitionTint, button->pressedColor);
    const float heldWidth = list.vertices()[3].pos.x - list.vertices()[0].pos.x;
    EXPECT_NEAR(heldWidth, idleWidth * button->pressedScale, 0.01f);
    scene.input().PointerUp(0, Vec2{150, 150});
    scene.Tick(kFrame);
    EXPECT_FALSE(button->pressed());
}

// Records the drag events its object receives.
class DragProbe : public Behaviour, public DragHandler {
  public:
    void OnBeginDrag(const PointerEventData&) override { ++begins; }
    // Adds up signed movement, so going back takes away from the total and the sum shows both what
    // was counted and what was left out.
    void OnDrag(const PointerEventData& e) override { moved += e.delta; }
    void OnEndDrag(const PointerEventData&) override { ++ends; }
    int begins = 0, ends = 0;
    Vec2 moved;
};

TEST_F(ButtonTest, DraggingTheStripBelowCancelsTheClick) {
    // The button sits on a strip that scrolls (a carousel of cards).
    Image* strip = Panel("strip", nullptr, {0, 0}, {1080, 400});
    auto* probe = strip->gameObject()->AddComponent<DragProbe>();
    // The strip was created after the button and would cover it as a later sibling. As its child
    // the button is on top again, and since the strip starts at the canvas's origin the button
    // keeps its place on the screen.
    image->transform()->SetParent(strip->transform(), false);
    scene.input().PointerDown(0, Vec2{150, 150});
    scene.Tick(kFrame);
    scene.input().PointerMove(0, Vec2{155, 150});  // under the drag threshold
    scene.Tick(kFrame);
    EXPECT_EQ(probe->begins, 0);
    // Now 40 pixels from the press, past the threshold, so the drag begins. The 5 pixels moved
    // earlier are not made up for: the finger ends 20 from where it went down, but the probe hears
    // 35 - 20 = 15.
    scene.input().PointerMove(0, Vec2{190, 150});
    scene.Tick(kFrame);
    scene.input().PointerMove(0, Vec2{170, 150});
    scene.Tick(kFrame);
    // The finger lifts over the button, where a plain tap would click. The drag is the only thing
    // that can have cancelled it.
    scene.input().PointerUp(0, Vec2{170, 150});
    scene.Tick(kFrame);
    EXPECT_EQ(probe->begins, 1);
    EXPECT_EQ(probe->ends, 1);
    ExpectNear(probe->moved, {15, 0});  // +35 then -20, as the finger went
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, DestroyedHandlerMidPressIsForgotten) {
    Image* img = Panel("gone", nullptr, {0, 0}, {200, 200});
    auto* b = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    scene.input().PointerDown(0, Vec2{50, 50});
    scene.Tick(kFrame);
    // The object goes while the finger is still on it, and a frame passes before the finger lifts,
    // so whatever remembered the press must have let go of the button by then.
    scene.Destroy(img->gameObject());
    scene.Tick(kFrame);
    scene.input().PointerUp(0, Vec2{50, 50});
    scene.Tick(kFrame);  // must not touch the freed button
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, SliderTakesItsValueFromTheFinger) {
    RectTransform* rt = Rect("slider", nullptr, {0, 0}, {0, 0}, {100, 100}, {400, 40}, {0, 0});
    // The slider needs an image on its object to give the finger something to hit.
    rt->gameObject()->AddComponent<Image>();
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    // Both horizontal anchors start at the left edge, so the fill has no width of its own; the
    // slider widens it in step with the value, up to the full 400.
    RectTransform* fill = Rect("fill", rt->transform(), {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0});
    slider->fillRect = fill;
    slider->SetRange(1, 20);
    slider->wholeNumbers = true;
    std::vector<float> heard;
    // Added after the range is set, so the list holds only the values caused by the finger.
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    scene.input().PointerDown(0, Vec2{100 + 400 * 0.5f, 120});
    scene.Tick(kFrame);
    EXPECT_EQ(slider->value(), 11);                // 1 + 0.5 * 19 = 10.5, rounded
    scene.input().PointerMove(0, Vec2{900, 120});  // past the end: clamped
    scene.Tick(kFrame);
    scene.input().PointerUp(0, Vec2{900, 120});
    scene.Tick(kFrame);
    EXPECT_EQ(slider->value(), 20);
    // Two entries for three events: lifting the finger leaves the value at 20, and an unchanged
    // value is not announced again.
    EXPECT_EQ(heard, (std::vector<float>{11, 20}));
    EXPECT_NEAR(fill->rect().width, 400, 0.01f);
    // Listeners are passed over, but the fill must still follow: at the lowest value its width is
    // zero.
    slider->SetValueWithoutNotify(1);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_NEAR(fill->rect().width, 0, 0.01f);
}

// ---- Drawing ----

TEST_F(WidgetTest, GroupAlphaMultipliesDownTheHierarchy) {
    Image* outer = Panel("outer", nullptr, {0, 0}, {500, 500});
    Image* inner = Panel("inner", outer->transform(), {0, 0}, {100, 100});
    inner->color = Color{1, 0, 0, 0.8f};
    outer->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    UIDrawList list;
    canvas->Populate(list);
    ASSERT_FALSE(list.vertices().empty());
    // Parents are drawn before their children, so the last vertex belongs to the inner image and
    // the first to the outer one. The top byte of the packed colour is alpha.
    const uint32_t last = list.vertices().back().rgba;
    EXPECT_NEAR(static_cast<float>(last >> 24) / 255.0f, 0.8f * 0.5f * 0.5f, 0.01f);
    const uint32_t first = list.vertices().front().rgba;
    EXPECT_NEAR(static_cast<float>(first >> 24) / 255.0f, 0.5f, 0.01f);

    // Cut off from the outer group, the inner image keeps its own colour's 0.8 and its own group's
    // 0.5, giving 0.4 instead of 0.2.
    innerGroup->ignoreParentGroups = true;
    list.Clear();
    canvas->Populate(list);
    EXPECT_NEAR(static_cast<float>(list.vertices().back().rgba >> 24) / 255.0f, 0.8f * 0.5f, 0.01f);
    // Fully transparent groups draw nothing.
    outer->gameObject()->GetComponent<CanvasGroup>()->alpha = 0;
    // The inner group has to follow its parent again; otherwise it would escape the outer alpha of
    // zero and still be drawn.
    innerGroup->ignoreParentGroups = false;
    list.Clear();
    canvas->Populate(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(WidgetTest, RoundedShadowedImagesShareOneTexture) {
    Image* a = Panel("a", nullptr, {0, 0}, {300, 120});
    a->cornerRadius = 40;
    a->shadow = true;
    Panel("b", nullptr, {0, 200}, {300, 120});  // square corners
    UIDrawList list;
    canvas->Populate(list);
    EXPECT_EQ(list.commands().size(), 1u);  // one draw call for all three shapes
    // Two nine-slices of nine quads (shadow and face) and one plain quad.
    EXPECT_EQ(list.indices().size(), 2u * 9 * 6 + 6);
}

// Tries to load the font chosen for a Latin letter. A null result means the machine lacks the
// fonts, and the text tests then skip instead of failing.
bool FontsPresent() {
    return FontLibrary::Get(FontLibrary::FontFor("A"), 20) != nullptr;
}

TEST_F(WidgetTest, TextRendersWithTheRightFont) {
    if (!FontsPresent()) GTEST_SKIP() << "no font packages (fonts-comfortaa, fonts-dejavu)";
    RectTransform* rt = Rect("label", nullptr, {0, 0}, {0, 0}, {0, 0}, {600, 200}, {0, 0});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "Level 12";
    text->fontSize = 60;
    const Vec2 size = text->preferredSize();
    EXPECT_GT(size.x, 100);
    EXPECT_GT(size.y, 40);
    text->fontSize = 120;
    // Twice the font size should give twice the width, but glyph widths are rounded at each size,
    // so a tenth of the width is allowed either way.
    EXPECT_NEAR(text->preferredSize().x, 2 * size.x, size.x * 0.1f);

    UIDrawList list;
    canvas->Populate(list);
    ASSERT_EQ(list.commands().size(), 1u);
    const TexturePtr& tex = list.commands()[0].texture;
    ASSERT_TRUE(tex);
    bool inked = false;
    // Pixels are four bytes with alpha last, so the walk starts at byte 3 and steps by 4. One
    // nearly opaque pixel proves that glyphs were really drawn into the texture.
    for (size_t i = 3; i < tex->pixels().size(); i += 4) inked = inked || tex->pixels()[i] > 200;
    EXPECT_TRUE(inked);

    // The path tells fonts apart: a label with Chinese characters must not be given the font used
    // for Latin text. Kana and hangul count as CJK too, while accented Latin letters do not.
    EXPECT_NE(FontLibrary::FontFor("关卡 12").path, FontLibrary::FontFor("Level 12").path);
    EXPECT_TRUE(FontLibrary::HasCJK("レベル"));
    EXPECT_TRUE(FontLibrary::HasCJK("레벨"));
    EXPECT_FALSE(FontLibrary::HasCJK("Niveau déjà"));
}

// A wrapped label in Japanese breaks into lines no wider than its rectangle, and not before
// the comma where SDL_ttf alone would break it.
TEST_F(WidgetTest, WrappedJapaneseBreaksIntoLinesOfTheWidth) {
    if (!FontsPresent()) GTEST_SKIP() << "no font packages (fonts-comfortaa, fonts-dejavu)";
    RectTransform* rt = Rect("label", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 300}, {0, 0});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "このままではゴールできません。やり直すか、最後のひと掘りを取り消しましょう。";
    text->fontSize = 40;
    text->wrap = true;
    // Even with wrapping on, the preferred size is that of a single line, so its height serves as
    // the line height for counting lines below.
    const float oneLine = text->preferredSize().y;
    UIDrawList list;
    canvas->Populate(list);
    ASSERT_EQ(list.commands().size(), 1u);
    const TexturePtr& tex = list.commands()[0].texture;
    ASSERT_TRUE(tex);
    // The texture is measured in screen pixels and the rectangle in canvas units, so sizes are
    // divided by the scale before they are compared. The extra half unit allows for rounding to
    // whole pixels.
    const float scale = canvas->scaleFactor();
    EXPECT_LE(tex->width() / scale, 400.5f);
    // The number of lines is worked out from the height. About 1,500 units of text over a width of
    // 400 makes 3.75, so roughly four lines, with one either way left for differences in font and
    // breaks.
    const int lines = static_cast<int>(std::lround(tex->height() / scale / oneLine));
    EXPECT_GE(lines, 3);  // the text is about 1,500 units wide on one line
    EXPECT_LE(lines, 5);
}

TEST_F(WidgetTest, BestFitShrinksTextToTheWidth) {
    if (!FontsPresent()) GTEST_SKIP() << "no font packages (fonts-comfortaa, fonts-dejavu)";
    RectTransform* rt = Rect("label", nullptr, {0, 0}, {0, 0}, {0, 0}, {200, 100}, {0, 0});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "A rather long title";
    text->fontSize = 60;
    text->bestFit = true;
    UIDrawList list;
    canvas->Populate(list);
    ASSERT_FALSE(list.vertices().empty());
    // Vertices 0 and 1 are the two ends of the quad's lower edge, so their distance is the drawn
    // width. It must fit the 200 wide rectangle without having shrunk far more than that takes.
    const float width = list.vertices()[1].pos.x - list.vertices()[0].pos.x;
    EXPECT_LE(width, 201);
    EXPECT_GT(width, 150);

    // The width is measured once per string: a shorter one fits at full size again, a longer
    // one shrinks further, and putting back the first gives the first width.
    auto widthOf = [&](const std::string& s) {
        text->text = s;
        UIDrawList l;
        canvas->Populate(l);
        return l.vertices().empty() ? 0.0f : l.vertices()[1].pos.x - l.vertices()[0].pos.x;
    };
    const float shortWidth = widthOf("Go");
    EXPECT_GT(shortWidth, 0);
    EXPECT_LT(shortWidth, 150);
    EXPECT_LE(widthOf("An even longer title than before"), 201);
    EXPECT_NEAR(widthOf("A rather long title"), width, 0.5f);
    text->fontSize = 10;  // small enough to fit unshrunk: a new size is measured anew
    // The string is the one measured before; only the font size differs. A width remembered by
    // string alone would make it come out as wide as at size 60.
    EXPECT_LT(widthOf("A rather long title"), width * 0.7f);
}

// A wrapped label that fits shrinks until its lines stand within its rectangle's height, and
// not below its least size; unfitted, the same lines run past the rectangle.
TEST_F(WidgetTest, BestFitOfAWrappedLabelShrinksItsLinesToTheHeight) {
    if (!FontsPresent()) GTEST_SKIP() << "no font packages (fonts-comfortaa, fonts-dejavu)";
    RectTransform* rt = Rect("label", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 120}, {0, 0});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "Bombs go off when knocked hard: the blast clears the sand around them.";
    text->fontSize = 54;
    text->wrap = true;
    // The canvas has to populate a list before drawnSize is read, so that the size reflects the
    // text and settings changed just before the call.
    auto drawn = [&] {
        UIDrawList list;
        canvas->Populate(list);
        return text->drawnSize();
    };
    EXPECT_GT(drawn().y, 121) << "the lines at full size stand taller than the rectangle";
    text->bestFit = true;
    const Vec2 fitted = drawn();
    EXPECT_LE(fitted.y, 121);
    // Half the rectangle's height is the lower bound, which catches a search that settles on a far
    // smaller size than the lines need.
    EXPECT_GT(fitted.y, 60) << "shrunk no further than needed";
    EXPECT_LE(fitted.x, 301);
    // Close to the full size of 54, so the lines hardly shrink and still overflow: the least size
    // wins over fitting the height.
    text->minSize = 50;  // too big to fit: the least size holds
    EXPECT_GT(drawn().y, 121);
    text->text = "Short";
    EXPECT_NEAR(drawn().y, text->preferredSize().y, 2) << "a line that fits keeps its size";
}

}  // namespace

// ---- Joining the interface's runs ----

struct JoinCase {
    const char* name;
    // Each quad: texture (0 none, 1 or 2), additive, x of its left edge (all 10 wide, y 0-10).
    std::vector<std::tuple<int, bool, float>> quads;
    int draws;  // commands after JoinRuns
};

// Uses gtest's plain base instead of the widget fixture, since joining works on a draw list alone.
class JoinRunsTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinRunsTest, JoinsOnlyWhatNothingInBetweenOverlaps) {
    // Slots 1 and 2 hold the same single white pixel but are separate objects, so textures count
    // as different by identity and not by content.
    const TexturePtr textures[3] = {nullptr,
                                    std::make_shared<Texture>(1, 1, std::vector<uint8_t>(4, 255)),
                                    std::make_shared<Texture>(1, 1, std::vector<uint8_t>(4, 255))};
    UIDrawList list;
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Red n / 255 is stored as the byte n, which the checks read back from the low byte of a
    // vertex's colour. The numbering is good for up to 256 quads.
    int n = 0;
    for (const auto& [tex, additive, x] : GetParam().quads) {
        const Vec2 c[4] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
        // The red channel numbers the quads in the order they were added.
        list.AddQuad(textures[tex], c, uvs, Color{n++ / 255.0f, 0, 0, 1},
                     additive ? UIBlend::Additive : UIBlend::Alpha);
    }
    // JoinRuns changes the list in place, so the commands and indices are copied first for
    // comparison.
    const std::vector<UIDrawList::Command> before = list.commands();
    const std::vector<uint32_t> indicesBefore = list.indices();
    list.JoinRuns();
    EXPECT_EQ(static_cast<int>(list.commands().size()), GetParam().draws);
    // Every triangle is still drawn once, with its own look...
    auto lookOf = [](const UIDrawList::Command& c) { return std::pair{c.texture, c.blend}; };
    std::vector<std::tuple<int, const Texture*, UIBlend>> was, now;
    // Walks the commands in drawing order and notes one entry per triangle: the quad's number,
    // taken from the triangle's first vertex, with its texture and blend. A quad therefore appears
    // twice.
    auto collect = [&](const std::vector<UIDrawList::Command>& cmds,
                       const std::vector<uint32_t>& idx, auto& out) {
        for (const auto& c : cmds)
            for (int i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 3)
                out.emplace_back(static_cast<int>(list.vertices()[idx[i]].rgba & 255),
                                 lookOf(c).first.get(), c.blend);
    };
    // The old indices are looked up in the list's present vertices. That works only as long as
    // joining rearranges indices and leaves the vertices where they were.
    collect(before, indicesBefore, was);
    collect(list.commands(), list.indices(), now);
    // Sorted copies are compared because joining may change the order; a lost, doubled or wrongly
    // textured triangle would still make them differ. The unsorted `now` is kept for the order
    // check.
    std::vector<std::tuple<int, const Texture*, UIBlend>> sortedWas = was, sortedNow = now;
    std::sort(sortedWas.begin(), sortedWas.end());
    std::sort(sortedNow.begin(), sortedNow.end());
    EXPECT_EQ(sortedNow, sortedWas);
    // ...and quads that overlap are drawn in the order they were added.
    auto position = [&](int quad) {
        for (size_t i = 0; i < now.size(); ++i)
            if (std::get<0>(now[i]) == quad) return i;
        return now.size();
    };
    const auto& quads = GetParam().quads;
    // Looks at each pair once, the earlier quad first. All quads are 10 wide and share the same
    // height range, so two of them meet when their left edges are at most 10 apart; 0 and 10 touch
    // at the edge and count.
    for (size_t a = 0; a < quads.size(); ++a)
        for (size_t b = a + 1; b < quads.size(); ++b)
            if (std::fabs(std::get<2>(quads[a]) - std::get<2>(quads[b])) <= 10) {
                EXPECT_LT(position(static_cast<int>(a)), position(static_cast<int>(b)))
                    << "quads " << a << " and " << b;
            }
}

// In ButtonRow the backgrounds at 20 and 40 clear the icon at 0 to 10 and the one at 20 to 30
// where they must pass them, so they join the first background; the icons join each other, leaving
// two draws. In BlockedFurtherBack the last quad spans 35 to 45: it could pass the untextured one
// at 50 to 60, but the icon at 30 to 40 is in its way, so all four draws remain.
INSTANTIATE_TEST_SUITE_P(
    UIDrawList, JoinRunsTest,
    ::testing::Values(
        // A row of buttons: background (1) under an icon (2), side by side.
        JoinCase{"ButtonRow",
                 {{1, false, 0}, {2, false, 0}, {1, false, 20}, {2, false, 20}, {1, false, 40}},
                 2},
        // The second background lies under the first icon: it must wait for it.
        JoinCase{"OverlapKeepsOrder", {{1, false, 0}, {2, false, 0}, {1, false, 5}}, 3},
        // Edges that touch count as overlap.
        JoinCase{"TouchingEdges", {{1, false, 0}, {2, false, 10}, {1, false, 20}}, 3},
        // Another blend mode is another look.
        JoinCase{"BlendModesStayApart", {{1, false, 0}, {2, false, 20}, {1, true, 40}}, 3},
        // An overlap further back stops the search even past a run of the same look.
        JoinCase{"BlockedFurtherBack",
                 {{1, false, 0}, {2, false, 30}, {0, false, 50}, {1, false, 35}},
                 4},
        JoinCase{"UntexturedRuns", {{0, false, 0}, {1, false, 20}, {0, false, 40}}, 2}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return info.param.name; });
