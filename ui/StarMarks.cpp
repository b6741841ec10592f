/*
 * Builds star marks as child objects the first time they are needed and restyles those same
 * objects on later calls. Nothing is stored here: both dressing functions find their earlier work
 * by child name ("Stars", "Star Count", "Count"), so those names must match between the building
 * and the searching code. A cell or card without stars gets no objects, and marks built earlier
 * are hidden rather than removed.
 */
#include "ui/StarMarks.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "ui/IconArt.h"
#include "ui/UIArt.h"
#include "ui/stage/StageArt.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {
const Color kHollow{1, 1, 1, 0.75f};
const Color kInk{0.25f, 0.16f, 0.10f, 1};

// Looks at direct children only and returns the first match, or null when there is none.
GameObject* ChildNamed(GameObject* parent, const std::string& name) {
    for (engine::Transform* t : parent->transform()->children())
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}
}  // namespace

void StarMarks::DressCell(GameObject* cell, float cellSize, int collected, int available) {
    GameObject* row = ChildNamed(cell, "Stars");
    // Without this exit, a cell without stars would get a hidden row. A row that already exists
    // goes on, so that it can be switched off below.
    if (!row && available <= 0) return;
    if (!row) {
        row = StageArt::Node(cell->transform(), "Stars", {0.5f, 0}, {0, -cellSize * 0.04f},
                             {cellSize, cellSize * 0.36f});
        for (int k = 0; k < 3; ++k) {
            engine::Image* img =
                StageArt::Panel(row->transform(), "Star", {0.5f, 0.5f}, {},
                                {cellSize * 0.36f, cellSize * 0.36f}, UIArt::kStarGold, 0);
            img->raycastTarget = false;
        }
    }
    row->SetActive(available > 0);
    const auto& stars = row->transform()->children();
    for (int k = 0; k < static_cast<int>(stars.size()); ++k) {
        GameObject* star = stars[static_cast<size_t>(k)]->gameObject();
        star->SetActive(k < available);
        auto* img = star->GetComponent<engine::Image>();
        const bool got = k < collected;
        img->sprite = IconArt::Get(got ? "star" : "star_empty");
        img->color = got ? UIArt::kStarGold : kHollow;
        // Centres the visible stars about the row's middle. On a cell of side 100, two stars stand
        // at -16 and 16, three at -32, 0 and 32.
        if (auto* r = star->GetComponent<engine::RectTransform>())
            r->anchoredPosition = Vec2{(k - (available - 1) * 0.5f) * cellSize * 0.32f, 0};
    }
}

void StarMarks::DressCard(GameObject* card, int collected, int available) {
    GameObject* badge = ChildNamed(card, "Star Count");
    if (!badge && available <= 0) return;
    const auto* rect = card->GetComponent<engine::RectTransform>();
    // The fallback size serves a card that has no RectTransform; the badge's size, offsets and
    // lettering are scaled from it.
    const float w = rect ? rect->sizeDelta.x : 900, h = rect ? rect->sizeDelta.y : 1400;
    if (!badge) {
        const Vec2 size{w * 0.24f, h * 0.05f};
        engine::Image* pill =
            StageArt::Panel(card->transform(), "Star Count", {1, 1}, {-w * 0.15f, -h * 0.14f}, size,
                            Color{kInk.r, kInk.g, kInk.b, 0.55f}, size.y / 2);
        badge = pill->gameObject();
        badge->SetName("Star Count");
        engine::Image* star =
            StageArt::Panel(badge->transform(), "Star", {0, 0.5f}, {size.y * 0.65f, 0},
                            {size.y * 0.9f, size.y * 0.9f}, UIArt::kStarGold, 0);
        star->sprite = IconArt::Get("star");
        star->raycastTarget = false;
        engine::Text* label =
            StageArt::Label(badge->transform(), "", size.y * 0.62f, Color{1.0f, 0.97f, 0.90f, 1},
                            {0.5f, 0.5f}, {size.y * 0.45f, 0}, {size.x - size.y * 1.2f, size.y});
        // The label starts empty; this name lets the lookup below fill it, on this call and on
        // later redraws.
        label->gameObject()->SetName("Count");
    }
    badge->SetActive(available > 0);
    if (GameObject* count = ChildNamed(badge, "Count"))
        if (auto* t = count->GetComponent<engine::Text>())
            t->text = std::to_string(collected) + " / " + std::to_string(available);
}
