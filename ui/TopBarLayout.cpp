/*
 * Moves the bar's children sideways when the window changes between its two shapes. The places
 * found at Start are kept in rest_, and Apply works out both layouts from them, not from where the
 * widgets stand now. LateUpdate compares the window's shape with beside_ and lays out again only
 * on a change.
 */
#include "ui/TopBarLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Render.h"
#include "engine/widgets/RectTransform.h"
#include "support/SafeZone.h"

void TopBarLayout::Start() {
    // Must come before Apply, which reads the remembered places.
    Remember();
    beside_ = false;
    Apply(SafeZone::SideColumns(engine::Screen::width(), engine::Screen::height()));
}

void TopBarLayout::LateUpdate() {
    const bool beside = SafeZone::SideColumns(engine::Screen::width(), engine::Screen::height());
    if (beside != beside_) Apply(beside);
}

void TopBarLayout::Remember() {
    rest_.clear();
    for (engine::Transform* t : transform()->children())
        if (auto* r = t->gameObject()->GetComponent<engine::RectTransform>())
            rest_.push_back({r, r->anchorMin, r->anchorMax, r->anchoredPosition});
}

void TopBarLayout::Apply(bool beside) {
    beside_ = beside;
    // The three groups by where they hang in the portrait bar: its left end, its middle (the
    // name's place) and its right end. Their widths as built decide how far they move out.
    float leftEnd = 0, middleLo = 1e9f, middleHi = -1e9f, rightStart = 0;
    // Positions are taken as widget centres: one at 100, 132 wide, reaches 166.
    for (const Rest& r : rest_) {
        const float half = r.rect->sizeDelta.x / 2;
        if (r.anchorMin.x == 0) leftEnd = std::max(leftEnd, r.position.x + half);
        if (r.anchorMin.x == 1) rightStart = std::min(rightStart, r.position.x - half);
        if (r.anchorMin.x == 0.5f) {
            middleLo = std::min(middleLo, r.position.x - half);
            middleHi = std::max(middleHi, r.position.x + half);
        }
    }
    // With no middle widget the bounds stay crossed, and the width is 0.
    const float middleWidth = middleHi > middleLo ? middleHi - middleLo : 0;
    const float middleCentre = (middleLo + middleHi) / 2;
    for (const Rest& r : rest_) {
        engine::RectTransform& rect = *r.rect;
        // Restoring first undoes the landscape move and keeps repeated calls from adding up.
        rect.anchorMin.x = r.anchorMin.x;
        rect.anchorMax.x = r.anchorMax.x;
        rect.anchoredPosition.x = r.position.x;
        if (!beside) continue;
        if (r.anchorMin.x == 0) {
            // With leftEnd 166, a widget at 100 goes to -106, its right edge 40 left of the field.
            rect.anchoredPosition.x = r.position.x - leftEnd - kGap;
        } else if (r.anchorMin.x == 1) {
            // Leaves room for the name: with a middle 400 wide, the nearest button starts at 40 +
            // 400 + 40 = 480.
            rect.anchoredPosition.x = r.position.x - rightStart + kGap + middleWidth + kGap;
        } else if (r.anchorMin.x == 0.5f) {
            rect.anchorMin.x = rect.anchorMax.x = 1;
            rect.anchoredPosition.x = r.position.x - middleCentre + kGap + middleWidth / 2;
        }
    }
}
