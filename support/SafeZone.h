#pragma once
// Insets a full-screen interface panel on tall screens (taller than 2:1): topMargin at the
// top and bottomMargin at the bottom, in canvas units; nothing on other screens. Works on its
// object's RectTransform (a panel stretched over its parent), after every frame's updates.
#include "engine/core/Behaviour.h"

namespace engine {
class RectTransform;
}

class SafeZone : public engine::Behaviour {
  public:
    static SafeZone* instance;
    float topMargin = 29;
    float bottomMargin = 0;
    bool updated = false;
    float lastWidth = 0, lastHeight = 0;  // the size last handled

    ~SafeZone() override;
    void Awake() override;
    void Start() override { updated = false; }
    void LateUpdate() override;
    // Recomputes the insets at the next frame end.
    void UpdatePanel() { updated = false; }
    // One pass over `panel` (what LateUpdate does with its own rectangle).
    void Apply(engine::RectTransform& panel);
};
