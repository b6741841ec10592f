#pragma once
// The toast: a short message in front of everything (its canvas draws last), which hides
// itself after its seconds. Fingers pass through it. It stands a fixed lift above the banner's
// slot, clear of the row of buttons screens keep just above it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Current.h"

namespace engine {
class Text;
class CanvasGroup;
}  // namespace engine

namespace ads {

class ToastView : public engine::Behaviour {
  public:
    static constexpr int kSortingOrder = 1000;
    // The toast's middle above the bottom of what the banner leaves (canvas units).
    static constexpr float kLift = 340;
    static inline engine::Current<ToastView> instance;
    ~ToastView() override;

    // Creates the toast's own canvas and the view on it.
    static ToastView* Build(engine::Scene& scene);

    // Shows `text` for `seconds` of real time; a new toast replaces the one on screen.
    void Show(const std::string& text, float seconds);
    void Hide();
    bool showing() const;
    const std::string& text() const { return text_; }

    engine::GameObject* panel = nullptr;
    engine::Text* label = nullptr;
    engine::CanvasGroup* group = nullptr;

    void Awake() override;

  private:
    void Place();
    engine::Sequence Run(float seconds);
    std::string text_;
};

}  // namespace ads
