#pragma once
// The play bar's two layouts. In a portrait window it runs along the top of the field; in a
// landscape window (SafeZone::SideColumns) its ends move out beside the full-height field:
// back, restart and undo stand left of the field's left edge, the level's name (with the star
// counter, the level plate and the skip button that show in its place), settings and hint
// right of its right edge, all at the top. The bar's children keep their portrait places as
// built; this re-anchors them when the window's shape changes sides.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

class TopBarLayout : public engine::Behaviour {
  public:
    // Gap between the field's edge and the nearest widget beside it, and between the name's
    // place and the buttons, in canvas units.
    static constexpr float kGap = 40;
    void Start() override;
    void LateUpdate() override;
    bool beside() const { return beside_; }

  private:
    struct Rest {
        engine::RectTransform* rect;
        engine::Vec2 anchorMin, anchorMax, position;
    };
    void Remember();
    void Apply(bool beside);
    std::vector<Rest> rest_;
    bool beside_ = false;
};
