/*
 * Slides the button between two heights with one named sequence and derives its opacity and touch
 * response from the current height. Requests made while a slide runs are dropped, not queued, so a
 * caller that needs the button hidden must ask again after the slide.
 */
#include "ui/SkipButton.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/RectTransform.h"
#include "support/EzLerp.h"

void SkipButton::Awake() {
    if (!trn) trn = gameObject()->GetComponent<engine::RectTransform>();
    if (trn) trn->anchoredPosition.y = hiddenY;
    ApplyOpacity();
}

void SkipButton::Show() {
    if (moving || isShowing) return;
    StopSequence("Slide");
    StartSequence("Slide", Slide(shownY));
    // Records where the slide is heading, not that it has arrived; moving tells the two apart.
    isShowing = true;
}

void SkipButton::Hide() {
    if (moving || !isShowing || !gameObject()->activeInHierarchy()) return;
    StopSequence("Slide");
    StartSequence("Slide", Slide(hiddenY));
    isShowing = false;
}

void SkipButton::OnDrag(const engine::PointerEventData& e) {
    if (e.delta.y > 1) Hide();
}

void SkipButton::ApplyOpacity() {
    if (!group || !trn) return;
    // Faded by how far the button has come down: hidden it is invisible and lets fingers by.
    const float t =
        std::clamp((hiddenY - trn->anchoredPosition.y) / (hiddenY - shownY), 0.0f, 1.0f);
    // Halfway, at y 17.5, t is (70 - 17.5) / 105 = 0.5, which still lets touches through; beyond
    // that the button takes them.
    group->alpha = t;
    group->blocksRaycasts = t > 0.5f;
    group->interactable = t > 0.5f;
}

engine::Sequence SkipButton::Slide(float target) {
    moving = true;
    const float y0 = trn ? trn->anchoredPosition.y : target;
    float t = 0;
    while (t < slideSeconds) {
        if (trn) trn->anchoredPosition.y = EzLerp::EaseInOutCubic(y0, target, t, slideSeconds);
        ApplyOpacity();
        co_await engine::EndOfFrame();
        t = std::min(slideSeconds, t + engine::Time::fixedDeltaTime());
    }
    if (trn) trn->anchoredPosition.y = target;
    ApplyOpacity();
    moving = false;
}
