/*
 * Builds the strip once as a hidden tree of widgets, then changes the advert in it on a real-time
 * clock. SetShown starts a turn with a fresh promotion, and Update replaces that promotion when
 * the turn is over or the promotion no longer holds. Both pass it to ShowPromo, which fills in the
 * picture, the mark and the text. SetSlot is independent of this: it places and scales the strip
 * but never turns it on or off.
 */
#include "ads/HouseBanner.h"

#include <algorithm>

#include "ads/ShellArt.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"

namespace ads {

using engine::Vec2;

HouseBanner* HouseBanner::Build(engine::Scene& s, engine::GameObject* canvasRoot) {
    engine::GameObject* o = s.CreateObject("House Banner", canvasRoot->transform());
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = Vec2{0, 0};
    r->anchorMax = Vec2{1, 0};
    r->pivot = Vec2{0.5f, 0};
    r->anchoredPosition = Vec2{0, 0};
    // The anchors already span the parent's width, so an x of 0 adds nothing to it; only the
    // height is a real size.
    r->sizeDelta = Vec2{0, 160};
    auto* bg = o->AddComponent<engine::Image>();
    bg->color = engine::Color{0.27f, 0.18f, 0.11f, 1};
    bg->shading = 0.1f;
    // An orange seam along the top edge, like the frame around the field.
    engine::GameObject* seam = s.CreateObject("Seam", o->transform());
    auto* sr = seam->AddComponent<engine::RectTransform>();
    sr->anchorMin = Vec2{0, 1};
    sr->anchorMax = Vec2{1, 1};
    sr->pivot = Vec2{0.5f, 1};
    sr->sizeDelta = Vec2{0, 8};
    auto* si = seam->AddComponent<engine::Image>();
    si->color = art::kOrange;
    si->raycastTarget = false;

    auto* b = o->AddComponent<HouseBanner>();
    b->rect = r;
    // The content keeps its 1080 × 160 layout, scaled to the slot and centred on wide screens.
    engine::GameObject* content = art::Node(s, "Content", o, {0.5f, 0.5f}, {}, {1080, 160});
    b->content = content->GetComponent<engine::RectTransform>();
    engine::GameObject* frame = art::Node(s, "Picture", content, {0, 0.5f}, {110, -2}, {128, 128});
    b->pictureFrame = art::Card(frame, art::kCream, 22);
    b->pictureFrame->shadow = false;
    b->pictureFrame->raycastTarget = false;
    engine::GameObject* pic = art::Node(s, "Image", frame, {0.5f, 0.5f}, {}, {112, 112});
    b->picture = pic->AddComponent<engine::Image>();
    b->picture->raycastTarget = false;
    b->picture->preserveAspect = true;
    b->mark = art::HintMark(s, frame, 116, art::kCream);
    b->text = art::Label(s, content, "", 46, art::kCream, {0.5f, 0.5f}, {70, 0}, {760, 110});
    b->text->shadow = true;
    art::Label(s, content, "ZANDOR", 22, engine::Color{1, 0.85f, 0.6f, 0.7f}, {1, 1}, {-70, -26},
               {120, 30});
    o->SetActive(false);
    return b;
}

// Turning it on takes a new promotion and restarts the clock, even if the strip was already shown.
// The turn is counted in unscaled time, so a changed time scale does not stretch it.
void HouseBanner::SetShown(bool on) {
    shown_ = on;
    gameObject()->SetActive(on);
    if (on) {
        ShowPromo(HousePromo::Next());
        nextTurn_ = engine::Time::unscaledTime() + turnSeconds;
    }
}

void HouseBanner::SetSlot(float h, float width) {
    if (rect) {
        const bool corner = width > 0;
        rect->anchorMin = Vec2{corner ? 1.0f : 0.0f, 0};
        rect->anchorMax = Vec2{1, 0};
        rect->pivot = Vec2{corner ? 1.0f : 0.5f, 0};
        rect->sizeDelta = Vec2{corner ? width : 0, h};
    }
    // A width of 0 means the whole edge, but the scale below needs a real number: the canvas
    // width, or the layout's own 1080 when no canvas is found.
    if (width <= 0) {
        const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
        width = canvas ? canvas->size().x : 1080;
    }
    // The smaller ratio wins, so the content fits both ways. A slot 80 high and 1080 wide gives
    // min(0.5, 1) = 0.5; one 160 high and 1920 wide gives 1, leaving the spare width at the sides.
    // A negative height ends as 0.
    const float k = std::max(0.0f, std::min(h / 160.0f, width / 1080.0f));
    if (content) content->transform()->SetLocalScale(engine::Vec3{k, k, 1});
}

void HouseBanner::ShowPromo(const Promo& p) {
    promo = p;
    // A locked stage without an illustration gets the hint mark in place of the picture, while the
    // text still names the stage.
    const bool stage = p.kind == Promo::Kind::LockedStage && p.picture;
    picture->gameObject()->SetActive(stage);
    picture->sprite = p.picture;
    mark->SetActive(!stage);
    pictureFrame->color = stage ? art::kCream : art::kOrange;
    text->text = p.BannerText();
}

void HouseBanner::Update() {
    if (!shown_) return;
    // An outdated promotion is replaced at once, without waiting for its turn to end, and the new
    // one gets a full turn.
    if (engine::Time::unscaledTime() < nextTurn_ && !HousePromo::Outdated(promo)) return;
    nextTurn_ = engine::Time::unscaledTime() + turnSeconds;
    ShowPromo(HousePromo::Next());
}

}  // namespace ads
