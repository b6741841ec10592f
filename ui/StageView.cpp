#include "ui/StageView.h"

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
}
