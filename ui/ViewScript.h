#pragma once
// The base of every screen. `container` holds the view's content (showing and hiding switch it
// on and off); `layout`, when set, is enabled and disabled with it. The view's own object stays
// active, so its timed sequences run while the content is hidden. Every view starts hidden.
#include <functional>

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class LayoutGroup;
}  // namespace engine

class ViewScript : public engine::Behaviour {
  public:
    engine::GameObject* container = nullptr;
    engine::LayoutGroup* layout = nullptr;

    // The creation step: hides the view.
    void Awake() override;
    virtual void Hide();
    virtual void Show();
    bool isShown() const;

    // The five shared button handlers.
    virtual void HomeButtonTapped();
    virtual void BackButtonTapped();
    virtual void StageButtonTapped();
    virtual void ShopButtonTapped();
    virtual void SettingsButtonTapped();

    // What the phone's back key (Escape on desktop) does while this view is in front.
    virtual void BackKeyPressed() { BackButtonTapped(); }

    // Makes `button` call `handler` on a click, with the click sound.
    static void Wire(engine::Button* button, std::function<void()> handler);
};
