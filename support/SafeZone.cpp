#include "support/SafeZone.h"

#include <cmath>

#include "engine/core/Current.h"
#include "engine/widgets/RectTransform.h"

float SafeZone::reservedBottom = 0;

namespace {
// The least room beside the field, as a part of the window's height: the bar's wider half
// (the level's name, settings and hint) takes about a third of the 1920-unit reference.
constexpr float kLeastSideRoom = 0.36f;
}  // namespace

bool SafeZone::SideColumns(int w, int h) {
    return w > 0 && h > 0 && (w - h * 9.0f / 16.0f) / 2 >= h * kLeastSideRoom;
}

int SafeZone::SideColumnPixels(int w, int h) {
    if (!SideColumns(w, h)) return 0;
    return static_cast<int>((w - std::lround(h * 9.0f / 16.0f)) / 2);
}

SafeZone::~SafeZone() {
    instance.Release(this);
}

void SafeZone::Awake() {
    instance.Claim(this);
}

void SafeZone::LateUpdate() {
    if (auto* panel = gameObject()->GetComponent<engine::RectTransform>()) Apply(*panel);
}

void SafeZone::Apply(engine::RectTransform& panel) {
    // Insets counted inward: offsetMin is (left, bottom), offsetMax is (-right, -top).
    const engine::Rect r = panel.rect();
    const engine::Vec2 lo = panel.offsetMin(), hi = panel.offsetMax();
    const float w = r.width + lo.x - hi.x;
    const float h = r.height + lo.y - hi.y;
    if (w != lastWidth || h != lastHeight || reservedBottom != lastReserved)
        updated = false;
    else if (updated)
        return;
    const bool tall = w > 0 && h / w > 2;
    const float bottom = (tall ? bottomMargin : 0) + reservedBottom, top = tall ? topMargin : 0;
    // Kept as measured before the new insets apply: after a change the next pass sees a
    // different height once more and settles on the frame after.
    lastWidth = r.width;
    lastHeight = r.height + bottom + top;
    lastReserved = reservedBottom;
    panel.SetOffsetMin(engine::Vec2{0, bottom});
    panel.SetOffsetMax(engine::Vec2{0, -top});
    updated = true;
}
