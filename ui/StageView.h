#pragma once
// The stage screen's view: shown on entering the stage state over the title's live level.
// Its body (the stage carousel and level cells) is built on `body`.
#include "engine/core/Current.h"
#include "ui/ViewScript.h"

class StageScreen;
class StagePicker2;

class StageView : public ViewScript {
  public:
    static inline engine::Current<StageView> instance;
    ~StageView() override;

    engine::GameObject* body = nullptr;
    engine::Button* backButton = nullptr;
    StageScreen* screen = nullptr;  // the carousel, the list and their buttons
    StagePicker2* stagePicker = nullptr;

    // The base Show, then the carousel rebuilt on the player's stage and the scroll to the
    // current level's cell.
    void Show() override;
    // Back leaves the vertical list for the carousel, and the carousel for the title screen.
    void BackKeyPressed() override;
    void Awake() override;
};
