/*
 * Lays children out in a line by rewriting their anchors and anchoredPosition, and their cross
 * size when controlChildCrossSize is set. Apply adds up the sizes along the axis to find where the
 * run starts, then walks the children in order, moving the offset on by size plus spacing. Sizes
 * along the axis are read from sizeDelta and left unchanged, so applying again with the same input
 * gives the same layout.
 */
#include "engine/widgets/LayoutGroup.h"

#include <vector>

#include "engine/widgets/RectTransform.h"

namespace engine {
namespace {

float Fraction(LayoutGroup::Align a) {
    return a == LayoutGroup::Align::Start ? 0.0f : a == LayoutGroup::Align::Center ? 0.5f : 1.0f;
}

// Pivot position across the axis for a child of size `size` aligned at `f` (0, 0.5 or 1 of
// the parent's span from its low edge) between insets `lo` and `hi`.
float CrossPosition(float f, float size, float pivot, float lo, float hi) {
    // Measured from the anchor, so the high edge gives negative values. Size 100, pivot 0.5 and an
    // inset of 20 give 70 at the low edge and -70 at the high one; centred, insets 30 and 10 shift
    // by 10.
    if (f == 0.0f) return lo + pivot * size;
    if (f == 1.0f) return -hi - (1 - pivot) * size;
    return (pivot - 0.5f) * size + (lo - hi) / 2;
}

}  // namespace

void LayoutGroup::Apply() {
    RectTransform* self = gameObject()->GetComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> kids;
    for (Transform* ch : transform()->children())
        if (ch->gameObject()->activeSelf())
            if (auto* rt = ch->gameObject()->GetComponent<RectTransform>()) kids.push_back(rt);
    // Also keeps the unsigned size() - 1 below from wrapping around.
    if (kids.empty()) return;
    const Rect pr = self->rect();
    const bool vertical = axis == Axis::Vertical;
    const float left = padding.x, right = padding.y, top = padding.z, bottom = padding.w;
    float total = spacing * static_cast<float>(kids.size() - 1);
    for (RectTransform* k : kids) total += vertical ? k->sizeDelta.y : k->sizeDelta.x;
    const float room = vertical ? pr.height - top - bottom : pr.width - left - right;
    // Room can be negative: with 300 for a run of 400, Center starts at -50 and spills evenly at
    // both ends.
    float offset = (room - total) * Fraction(contentAlignment);
    // Across a column, Start is the left; across a row, Start is the top.
    const float cross = vertical ? Fraction(childAlignment) : 1.0f - Fraction(childAlignment);
    for (RectTransform* k : kids) {
        if (vertical) {
            const float h = k->sizeDelta.y;
            // With both anchors on the top edge, the height is sizeDelta.y alone and positions run
            // downwards as negative values. Top padding 10, height 50 and pivot 0.5 give -35.
            k->anchorMin.y = k->anchorMax.y = 1;
            k->anchoredPosition.y = -(top + offset) - (1 - k->pivot.y) * h;
            if (controlChildCrossSize) {
                k->anchorMin.x = 0, k->anchorMax.x = 1;
                k->sizeDelta.x = -(left + right);
                // Keeps both insets whatever the pivot: left 20, right 10 and pivot 0.5 give a
                // position of 5 and a width 30 below the parent's.
                k->anchoredPosition.x = left * (1 - k->pivot.x) - right * k->pivot.x;
            } else {
                k->anchorMin.x = k->anchorMax.x = cross;
                k->anchoredPosition.x =
                    CrossPosition(cross, k->sizeDelta.x, k->pivot.x, left, right);
            }
            offset += h + spacing;
        } else {
            const float w = k->sizeDelta.x;
            k->anchorMin.x = k->anchorMax.x = 0;
            k->anchoredPosition.x = left + offset + k->pivot.x * w;
            if (controlChildCrossSize) {
                k->anchorMin.y = 0, k->anchorMax.y = 1;
                k->sizeDelta.y = -(top + bottom);
                k->anchoredPosition.y = bottom * (1 - k->pivot.y) - top * k->pivot.y;
            } else {
                k->anchorMin.y = k->anchorMax.y = cross;
                k->anchoredPosition.y =
                    CrossPosition(cross, k->sizeDelta.y, k->pivot.y, bottom, top);
            }
            offset += w + spacing;
        }
    }
}

}  // namespace engine
