#pragma once
// The screen manager: the one screen state of the process and the transitions between states.
// The title, stage and settings screens come later; this manager already runs the state
// machine that play relies on (pausing, starting the level on entering play, completion).
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/ScreenHost.h"

class UIManager : public engine::Behaviour, public ScreenHost {
public:
    static UIManager* instance;
    static GameState state_;
    ~UIManager() override;

    GameState backState = GameState::mainView;
    // Seconds after completion before play goes on to the next level by itself; 0 waits.
    float autoContinueSeconds = 2.5f;
    // Hint counter text as last shown ("AD" when no hint is left).
    std::string solutionsText;
    bool solutionsTextRed = false;
    bool hintButtonInteractable = true;
    std::string levelName;
    // Called whenever the state changed (the heads-up display follows it).
    std::function<void(GameState)> onStateChanged;

    static void StateDidChange_(GameState newState);
    GameState state() const override { return state_; }
    void StateDidChange(GameState newState) override { StateDidChange_(newState); }
    void LevelCompleted(int level_id, bool firstTime) override;
    void UpdateSolutions(int solutions) override;
    void ShowToast(const std::string& text, float seconds) override;
    void NextLevelTapped();
    void BackButtonTapped();
    void LevelCellTapped(int level_id);
    void AllLevelsSolved();

    engine::GameObject* gameViewObject() override { return gameViewObj; }
    engine::GameObject* gameViewObj = nullptr;  // the heads-up display of play

    std::string toastText;
    float toastUntil = 0;

    void Awake() override;

private:
    engine::Sequence AutoContinue(float seconds);
};
