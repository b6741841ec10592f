#pragma once
// A modal message box with a title, a body and an OK button, and a cancel button when asked.
#include <functional>
#include <string>

#include "engine/core/Current.h"
#include "ui/ViewScript.h"

namespace engine {
class Text;
}

class AlertView : public ViewScript {
  public:
    static inline engine::Current<AlertView> instance;
    ~AlertView() override;

    engine::Text* title = nullptr;
    engine::Text* body = nullptr;
    engine::Button* okButton = nullptr;
    engine::Button* cancelButton = nullptr;
    engine::Text* okButtonText = nullptr;
    engine::Text* cancelButtonText = nullptr;
    std::function<void()> okAction;
    std::function<void()> cancelAction;

    // An empty cancelText hides the cancel button (the previous cancel action stays stored).
    void Setup(const std::string& titleText, const std::string& bodyText, const std::string& okText,
               const std::string& cancelText = {}, std::function<void()> okAction = {},
               std::function<void()> cancelAction = {});
    void OKButtonTapped();
    void CancelButtonTapped();
    // Back dismisses the box as cancel would, or as OK when it has no cancel button.
    void BackKeyPressed() override;
    void Awake() override;
};
