/*
 * Turns pointer events into a held state, a tint and a click. Interactability is asked afresh at
 * each step, so it may change between finger down and up.
 */
#include "engine/widgets/Button.h"

#include "engine/widgets/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && enabled() && GroupsAllowInteraction(transform());
}

Graphic* Button::Target() const {
    return targetGraphic ? targetGraphic : gameObject()->GetComponent<Graphic>();
}

void Button::UpdateLook() {
    Graphic* g = Target();
    if (!g) return;
    // Tested before pressed(), so a button disabled while held looks disabled.
    if (!IsInteractable())
        g->transitionTint = disabledColor;
    else if (pressed())
        g->transitionTint = pressedColor;
    else
        g->transitionTint = Color{1, 1, 1, 1};
}

void Button::OnPointerDown(const PointerEventData&) {
    // A press begun while not interactable stays unheld, even if the button is enabled later.
    held_ = IsInteractable();
    inside_ = held_;
}

void Button::OnPointerUp(const PointerEventData&) {
    held_ = false;
    inside_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
