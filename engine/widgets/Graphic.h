#pragma once
// Base of everything the canvas draws (Image, Text). A graphic draws into its object's
// RectTransform and, when raycastTarget, is what fingers hit.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/widgets/RectTransform.h"

namespace engine {

class UIDrawList;

class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // The look a Button gives its target graphic (pressed, disabled); multiplies color when
    // drawn and leaves `color` as the game set it.
    Color transitionTint{1, 1, 1, 1};

    RectTransform* rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

    // Appends the graphic's triangles. `toScreen` maps `rect` (its own space, canvas units)
    // to screen pixels; `alpha` is the product of the groups above it; `canvasScale` the
    // canvas's scale factor (screen pixels per canvas unit).
    virtual void Populate(UIDrawList& list, const Affine2& toScreen, const Rect& rect, float alpha,
                          float canvasScale) = 0;

  protected:
    Color DrawColor(float alpha) const {
        return Color{color.r * transitionTint.r, color.g * transitionTint.g,
                     color.b * transitionTint.b, color.a * transitionTint.a * alpha};
    }
};

}  // namespace engine
