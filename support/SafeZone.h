#pragma once
// Insets a full-screen interface panel on tall screens (taller than 2:1): topMargin at the
// top and bottomMargin at the bottom, in canvas units; nothing on other screens. On every
// screen the bottom inset also holds reservedBottom (the banner's slot). Works on its
// object's RectTransform (a panel stretched over its parent), after every frame's updates.
#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"

namespace engine {
class RectTransform;
}

class SafeZone : public engine::Behaviour {
  public:
    static inline engine::Current<SafeZone> instance;
    // Canvas units kept free at the bottom on every screen, below any tall-screen margin: the
    // advert banner's slot.
    static float reservedBottom;
    // Whether a window of w x h pixels is wide enough to hold a column beside a full-height
    // 9:16 field on each side, roomy enough for half of the play bar: then the banner and the
    // bar stand beside the field instead of above and below it, and the field keeps the
    // window's whole height.
    static bool SideColumns(int w, int h);
    // Pixels of each such column (0 when the window has none).
    static int SideColumnPixels(int w, int h);
    float topMargin = 29;
    float bottomMargin = 0;
    bool updated = false;
    float lastWidth = 0, lastHeight = 0;  // the size last handled
    float lastReserved = 0;

    ~SafeZone() override;
    void Awake() override;
    void Start() override { updated = false; }
    void LateUpdate() override;
    // Recomputes the insets at the next frame end.
    void UpdatePanel() { updated = false; }
    // One pass over `panel` (what LateUpdate does with its own rectangle).
    void Apply(engine::RectTransform& panel);
};
