#include "ui/AlertView.h"

#include "engine/core/Current.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Text.h"

AlertView::~AlertView() {
    instance.Release(this);
}

void AlertView::Awake() {
    instance.Claim(this);
    ViewScript::Awake();
}

void AlertView::Setup(const std::string& titleText, const std::string& bodyText,
                      const std::string& okText, const std::string& cancelText,
                      std::function<void()> ok, std::function<void()> cancel) {
    if (title) title->text = titleText;
    if (body) body->text = bodyText;
    if (okButtonText) okButtonText->text = okText;
    okAction = std::move(ok);
    if (!cancelText.empty()) {
        if (cancelButtonText) cancelButtonText->text = cancelText;
        cancelAction = std::move(cancel);
        if (cancelButton) cancelButton->gameObject()->SetActive(true);
    } else if (cancelButton) {
        cancelButton->gameObject()->SetActive(false);
    }
    Show();
}

void AlertView::OKButtonTapped() {
    if (okAction) okAction();
    Hide();
}

void AlertView::CancelButtonTapped() {
    if (cancelAction) cancelAction();
    Hide();
}

void AlertView::BackKeyPressed() {
    if (cancelButton && cancelButton->gameObject()->activeSelf())
        CancelButtonTapped();
    else
        OKButtonTapped();
}
