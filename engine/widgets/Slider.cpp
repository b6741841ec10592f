/*
 * Converts finger positions into a value and the value into anchor positions for the fill and
 * handle. A press or drag goes through SetFromScreen to SetValue, which clamps, moves the visuals
 * and only then tells listeners, if the value changed. SetRange takes the same path.
 */
#include "engine/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/widgets/CanvasGroup.h"

namespace engine {

float Slider::Clamp(float v) const {
    // std::clamp needs its lower bound first, so the ends are sorted; a reversed range such as 10
    // to 0 still works.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float old = value_;
    SetValueWithoutNotify(v);
    if (value_ != old) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

void Slider::SetRange(float lo, float hi) {
    minValue = lo;
    maxValue = hi;
    SetValue(value_);
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

bool Slider::IsInteractable() const {
    return interactable && enabled() && GroupsAllowInteraction(transform());
}

void Slider::UpdateVisuals() {
    const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    if (fillRect) {
        fillRect->anchorMin = Vec2{0, 0};
        fillRect->anchorMax = Vec2{t, 1};
    }
    if (handleRect) {
        handleRect->anchorMin = Vec2{t, 0};
        handleRect->anchorMax = Vec2{t, 1};
    }
}

void Slider::SetFromScreen(Vec2 screen) {
    const RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt || !IsInteractable()) return;
    const Rect r = rt->rect();
    if (r.width <= 0) return;
    const Vec2 local = rt->localToScreen().Inverse().Apply(screen);
    // With width 200 and a centred pivot, r.x is −100, so local x 50 gives t = 0.75, or 7.5 on a
    // range of 0 to 10.
    const float t = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& e) {
    SetFromScreen(e.position);
}
void Slider::OnDrag(const PointerEventData& e) {
    SetFromScreen(e.position);
}

}  // namespace engine
