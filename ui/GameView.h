#pragma once
// The heads-up display of play: back, restart, settings and hint (with its counter) along the
// top, the skip button and the level plate below them.
#include "engine/core/Current.h"
#include "ui/ViewScript.h"

class LevelPlateScript;
class SkipButton;
namespace engine {
class Text;
}

class GameView : public ViewScript {
  public:
    static inline engine::Current<GameView> instance;
    ~GameView() override;

    engine::Button* solutionButton = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Button* backButton = nullptr;
    engine::Button* settingsButton = nullptr;
    SkipButton* skipButton = nullptr;
    LevelPlateScript* levelPlate = nullptr;
    engine::Text* levelLabel = nullptr;

    // Seconds in a level, and restarts of it, after which the skip button slides in.
    float skipAfterSeconds = 90;
    int skipAfterRestarts = 2;

    // Both only hide the skip button.
    void Restart();
    void SkipButtonTapped();
    // Counts a restart of the level in play (offers the skip button after a few).
    void NoteRestart();
    // A new level entered: the skip offer starts over.
    void NoteLevelEntered(int level_id);

    void Awake() override;
    void Update() override;

  private:
    int levelId_ = 0;
    int restarts_ = 0;
    float enteredAt_ = 0;
};
