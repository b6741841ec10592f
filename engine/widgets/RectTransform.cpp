/*
 * Turns anchors, pivot, size and the Transform's rotation and scale into rectangles and maps to
 * screen pixels. Nothing is cached: each query climbs from the object to its root canvas, or to
 * the screen when there is none, and builds the result on the way back down. RectIn and LocalIn do
 * one level of that, given the parent's rectangle. Every rectangle is expressed in its own space
 * with the pivot at the origin, which is why rotation and scale turn about the pivot.
 */
#include "engine/widgets/RectTransform.h"

#include <cmath>

#include "engine/render/Render.h"
#include "engine/widgets/Canvas.h"

namespace engine {
namespace {

// Stands in for a parent when there is no canvas. A 1080 × 1920 screen gives a corner at (-540,
// -960), which ScreenCentre moves to (0, 0).
Rect ScreenRect() {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return Rect{-w / 2, -h / 2, w, h};
}

Affine2 ScreenCentre() {
    return Affine2::Translate(
        Vec2{static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2});
}

// The canvas on this very object, when it is a root canvas.
const Canvas* RootCanvasOn(const GameObject* o) {
    const Canvas* c = o->GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

// A rect and its local-to-screen transform, found in one walk to the root: asking the parent
// for each separately made every level walk the rest of the way twice, quadratic in the depth.
struct Placed {
    Rect rect;
    Affine2 toScreen;
};

// A root canvas ends the recursion, so nothing above it affects the placement. A nested canvas is
// placed like any other rectangle.
Placed Place(const RectTransform& r) {
    if (const Canvas* c = RootCanvasOn(r.gameObject())) return {c->rootRect(), c->rootToScreen()};
    const RectTransform* p = r.parentRect();
    const Placed parent = p ? Place(*p) : Placed{ScreenRect(), ScreenCentre()};
    return {r.RectIn(parent.rect), parent.toScreen * r.LocalIn(parent.rect)};
}

}  // namespace

// The right-hand map is applied first. Translate(10, 0) * Scale(2, 2) sends (1, 1) to (12, 2); the
// other order sends it to (22, 2).
Affine2 Affine2::operator*(const Affine2& o) const {
    return Affine2{a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                   b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    const float det = a * d - b * c;
    // The determinant is the product of the scales, so a uniform scale under about 1e-6 already
    // counts as singular.
    if (std::fabs(det) < 1e-12f) return Affine2{};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine2{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// Counter-clockwise with y up: 90 degrees sends (1, 0) to (0, 1).
Affine2 Affine2::Rotate(float degrees) {
    const float r = degrees * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    return Affine2{cs, sn, -sn, cs, 0, 0};
}

// Uses only the parent's size. Stretched across a parent 1000 wide with sizeDelta.x -40, the width
// is 960, and a centred pivot puts x at -480.
Rect RectTransform::RectIn(const Rect& parent) const {
    const Vec2 size{(anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x,
                    (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y};
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine2 RectTransform::LocalIn(const Rect& parent) const {
    // The anchors become points in the parent's space, whose origin is the parent's pivot, hence
    // the added parent.x and parent.y. With x -500, width 1000, anchors 0.2 and 0.6, pivot 0.5 and
    // anchoredPosition 30, the points are -300 and 100 and pos.x is -70.
    const Vec2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    const Vec2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    const Vec2 pos{Lerp(lo.x, hi.x, pivot.x) + anchoredPosition.x,
                   Lerp(lo.y, hi.y, pivot.y) + anchoredPosition.y};
    const Transform* t = transform();
    const Vec3 s = t->localScale();
    // Scales first, then rotates, then moves the pivot into place.
    return Affine2::Translate(pos) * Affine2::Rotate(t->localEulerAngles().z) *
           Affine2::Scale(Vec2{s.x, s.y});
}

RectTransform* RectTransform::parentRect() const {
    if (RootCanvasOn(gameObject())) return nullptr;
    // Objects without a RectTransform are passed over, so their own scale and rotation do not
    // reach the rectangles below them.
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (auto* rt = p->gameObject()->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // Goes on to the top instead of stopping at the first canvas, so the outermost one wins.
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

Rect RectTransform::rect() const {
    if (const Canvas* c = RootCanvasOn(gameObject())) return c->rootRect();
    const RectTransform* p = parentRect();
    return RectIn(p ? p->rect() : ScreenRect());
}

Affine2 RectTransform::localToScreen() const {
    return Place(*this).toScreen;
}

Vec2 RectTransform::offsetMin() const {
    return Vec2{anchoredPosition.x - sizeDelta.x * pivot.x,
                anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return Vec2{anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
                anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // Read before the fields change, because it is derived from them. From offsets -50 and 50 with
    // a centred pivot, a new minimum of -30 gives size 80 and position 10, and the maximum is
    // still 50.
    const Vec2 max = offsetMax();
    sizeDelta = max - v;
    anchoredPosition = Vec2{v.x + sizeDelta.x * pivot.x, v.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 min = offsetMin();
    sizeDelta = v - min;
    anchoredPosition = Vec2{min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

// Pivot, rotation and scale are left as they are.
void RectTransform::Stretch() {
    anchorMin = Vec2{0, 0};
    anchorMax = Vec2{1, 1};
    sizeDelta = Vec2{};
    anchoredPosition = Vec2{};
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
    const Placed placed = Place(*this);
    const Rect& r = placed.rect;
    const Affine2& m = placed.toScreen;
    // The order is that of the rectangle's own space; once rotated, out[0] need not be the lowest
    // or leftmost on screen.
    out[0] = m.Apply(r.min());
    out[1] = m.Apply(Vec2{r.x + r.width, r.y});
    out[2] = m.Apply(r.max());
    out[3] = m.Apply(Vec2{r.x, r.y + r.height});
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    const Placed placed = Place(*this);
    // The point is brought into the rectangle's space, so a rotated rectangle is tested by its
    // true shape and not its bounding box. Edges count as inside.
    return placed.rect.Contains(placed.toScreen.Inverse().Apply(screen));
}

}  // namespace engine
