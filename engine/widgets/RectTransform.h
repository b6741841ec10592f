#pragma once
// Anchored rectangles of the interface. Units are canvas units (pixels at the canvas's
// reference resolution); screen positions are pixels with y up from the bottom-left.
//
// A RectTransform lives on a GameObject below a Canvas. Its size is
// (anchorMax − anchorMin) × parent size + sizeDelta; its pivot sits at anchoredPosition from
// the point between its anchors given by the pivot; the object's Transform adds rotation about
// z and scale (x, y) around the pivot. The Transform's position is not used.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
    Vec2 min() const { return Vec2{x, y}; }
    Vec2 max() const { return Vec2{x + width, y + height}; }
    Vec2 size() const { return Vec2{width, height}; }
    Vec2 center() const { return Vec2{x + width / 2, y + height / 2}; }
    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

// 2D affine map: (x, y) → (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return Vec2{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;
    // Identity when the map is singular (a zero scale).
    Affine2 Inverse() const;
    static Affine2 Translate(Vec2 t) { return Affine2{1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vec2 s) { return Affine2{s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float degrees);
};

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};    // fraction of this rectangle
    Vec2 anchoredPosition;     // canvas units
    Vec2 sizeDelta{100, 100};  // canvas units

    // This rectangle in its own space, whose origin is the pivot.
    Rect rect() const;
    // The rectangle with its lower-left and upper-right corners relative to the anchors
    // (the insets of a stretched panel): offsetMin = anchoredPosition − sizeDelta × pivot.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Anchors at the parent's corners and no insets: fills the parent.
    void Stretch();

    // From this rectangle's space to screen pixels.
    Affine2 localToScreen() const;
    // Corners in screen pixels: lower-left, lower-right, upper-right, upper-left.
    void GetScreenCorners(Vec2 out[4]) const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // Screen position of the pivot.
    Vec2 screenPosition() const { return localToScreen().Apply(Vec2{}); }

    // The nearest RectTransform above this one, or null below a canvas root.
    RectTransform* parentRect() const;
    // The root canvas this rectangle belongs to, or null.
    Canvas* canvas() const;

    // Placement within a parent of the given rectangle (used by the canvas walk).
    Rect RectIn(const Rect& parent) const;
    Affine2 LocalIn(const Rect& parent) const;
};

}  // namespace engine
