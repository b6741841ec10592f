#pragma once
// The skip button of the game view: it slides down into view (anchored y 70 → −35, 0.5 s) and
// back up, fading with the slide; a swipe up on it, a touch of the sand or a restart hides it.
#include "engine/core/Behaviour.h"
#include "engine/widgets/PointerEvents.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

class SkipButton : public engine::Behaviour, public engine::DragHandler {
  public:
    // From the top of the bar: hidden above the screen's top, shown in the middle of the bar.
    static constexpr float hiddenY = 160;
    static constexpr float shownY = -38;
    static constexpr float slideSeconds = 0.5f;

    engine::RectTransform* trn = nullptr;
    engine::CanvasGroup* group = nullptr;  // optional: opacity follows the slide
    bool moving = false;
    bool isShowing = false;

    void Awake() override;
    void Show();
    void Hide();
    void OnDrag(const engine::PointerEventData& e) override;

  private:
    engine::Sequence Slide(float target);
    void ApplyOpacity();
};
