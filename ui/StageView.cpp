#include "ui/StageView.h"

#include "ui/stage/StageScreen.h"

StageView* StageView::instance = nullptr;

StageView::~StageView() {
    if (instance == this) instance = nullptr;
}

void StageView::Awake() {
    if (!instance) instance = this;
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
