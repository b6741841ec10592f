#pragma once
// Opacity and input switches for an object and everything below it. Nested groups multiply
// their alpha and combine their switches, unless ignoreParentGroups.
#include "engine/core/GameObject.h"

namespace engine {

class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;          // 0..1, multiplies every graphic below
    bool interactable = true;    // false: buttons and sliders below ignore fingers
    bool blocksRaycasts = true;  // false: graphics below are not hit (fingers pass through)
    bool ignoreParentGroups = false;
};

// Whether every enabled CanvasGroup from `t` up to the root (or to a group that ignores its
// parents) allows interaction.
inline bool GroupsAllowInteraction(const Transform* t) {
    for (; t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

}  // namespace engine
