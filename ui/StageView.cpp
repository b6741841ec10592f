/*
 * Lets the stage screen act first on the back key, and goes home only when there is no screen or
 * its Back returns false.
 */
#include "ui/StageView.h"

#include "engine/core/Current.h"
#include "ui/stage/StageScreen.h"

StageView* StageView::instance = nullptr;

StageView::~StageView() {
    engine::ReleaseCurrent(instance, this);
}

void StageView::Awake() {
    engine::ClaimCurrent(instance, this);
    ViewScript::Awake();
}

void StageView::Show() {
    ViewScript::Show();
    if (screen) screen->Show();
}

void StageView::BackKeyPressed() {
    if (screen && screen->Back()) return;
    HomeButtonTapped();
}
