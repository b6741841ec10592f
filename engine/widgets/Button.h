#pragma once
// A tappable widget: onClick runs when a finger goes down and up on it without dragging
// something else. While held it shows pressed (its target graphic tinted and the whole
// button scaled down a little); when not interactable it shows faded and ignores fingers.
#include "engine/widgets/Graphic.h"
#include "engine/widgets/PointerEvents.h"
#include "engine/widgets/WidgetEvent.h"

namespace engine {

class Button : public Component, public PointerHandler {
  public:
    WidgetEvent<> onClick;
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // null: the Graphic on the button's own object
    Color pressedColor{0.85f, 0.85f, 0.85f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.94f;  // of the whole button while held

    // interactable, and every CanvasGroup above allows interaction.
    bool IsInteractable() const;
    bool pressed() const { return held_ && inside_; }
    // Scale the canvas applies to the button's subtree this frame.
    float drawScale() const { return pressed() ? pressedScale : 1.0f; }
    // Refreshes the target graphic's transition tint (the canvas calls it before drawing).
    void UpdateLook();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerInside(bool inside) override { inside_ = inside; }

  private:
    Graphic* Target() const;
    bool held_ = false;
    bool inside_ = false;
};

}  // namespace engine
