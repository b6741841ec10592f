/*
 * Switches a screen's content and optional layout together, and turns the shared button taps into
 * state changes on UIManager. Home, stage, shop and settings name their target state; back leaves
 * the target to the UIManager instance. Both pointers may be null, and a view without a container
 * never counts as shown.
 */
#include "ui/ViewScript.h"

#include "ads/ShellSeams.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LayoutGroup.h"
#include "ui/UIManager.h"

void ViewScript::Awake() {
    Hide();
}

void ViewScript::Hide() {
    if (container) container->SetActive(false);
    if (layout) layout->SetEnabled(false);
}

void ViewScript::Show() {
    if (container) container->SetActive(true);
    if (layout) layout->SetEnabled(true);
}

bool ViewScript::isShown() const {
    return container && container->activeSelf();
}

void ViewScript::HomeButtonTapped() {
    CrossPromotion::RequestShowDelay(CrossPromotion::Placement::_SHOW_MIDLE_RIGHT);
    UIManager::StateDidChange_(GameState::mainView);
}

void ViewScript::BackButtonTapped() {
    CrossPromotion::RequestShow(CrossPromotion::Placement::_SHOW_MIDLE_MAIN);
    InterstitialFront::Request();
    if (UIManager* ui = UIManager::instance.Need()) ui->BackButtonTapped();
}

void ViewScript::StageButtonTapped() {
    CrossPromotion::RequestHideAll();
    UIManager::StateDidChange_(GameState::stageView);
}

void ViewScript::ShopButtonTapped() {
    UIManager::StateDidChange_(GameState::shopView);
}

void ViewScript::SettingsButtonTapped() {
    UIManager::StateDidChange_(GameState::settingsView);
}

void ViewScript::Wire(engine::Button* button, std::function<void()> handler) {
    if (!button) return;
    // The manager is looked up at each click, not when wiring, so a button can be wired before
    // UIManager exists.
    button->onClick.AddListener([h = std::move(handler)] {
        if (UIManager* ui = UIManager::instance.Need()) ui->PlayClick();
        if (h) h();
    });
}
