/*
 * Ties the view to its StageScreen: Show opens both, and the back key asks the screen first, then
 * goes home.
 */
#include "ui/StageView.h"

#include "engine/core/Current.h"
#include "ui/stage/StageScreen.h"

StageView::~StageView() {
    instance.Release(this);
}

void StageView::Awake() {
    instance.Claim(this);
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
