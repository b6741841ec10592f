#pragma once
// The stage screen's view: shown on entering the stage state over the title's live level.
// Its body (the stage carousel and level cells) is built on `body`.
#include "ui/ViewScript.h"

class StageView : public ViewScript {
  public:
    static StageView* instance;
    ~StageView() override;

    engine::GameObject* body = nullptr;
    engine::Button* backButton = nullptr;

    void Show() override;
    // Back from the stage screen leads home.
    void BackKeyPressed() override { HomeButtonTapped(); }
    void Awake() override;
};
