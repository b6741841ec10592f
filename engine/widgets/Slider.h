#pragma once
// A horizontal slider: a finger pressed or dragged on it sets the value from its position
// across the slider's rectangle. fillRect (anchors stretched up to the value) and handleRect
// (anchored at the value) show it.
#include "engine/widgets/PointerEvents.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/WidgetEvent.h"

namespace engine {

class Slider : public Component, public PointerHandler, public DragHandler {
  public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    WidgetEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds with wholeNumbers); listeners hear of a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    // Sets the range and re-clamps the value.
    void SetRange(float lo, float hi);
    bool IsInteractable() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

  private:
    void SetFromScreen(Vec2 screen);
    float Clamp(float v) const;
    void UpdateVisuals();
    float value_ = 0;
};

}  // namespace engine
