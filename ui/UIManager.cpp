#include "ui/UIManager.h"

#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"

using engine::Log;

UIManager* UIManager::instance = nullptr;
GameState UIManager::state_ = GameState::loading;

UIManager::~UIManager() {
    if (instance == this) {
        instance = nullptr;
        if (ScreenHost::instance == this) ScreenHost::instance = nullptr;
        state_ = GameState::loading;
    }
}

void UIManager::Awake() {
    if (instance) return;
    instance = this;
    ScreenHost::instance = this;
    state_ = GameState::loading;
    backState = GameState::mainView;
}

void UIManager::StateDidChange_(GameState newState) {
    if (newState == state_) return;
    GameManager* gm = GameManager::instance;
    UIManager* ui = instance;
    switch (newState) {
        case GameState::mainView:
            if (state_ == GameState::levelCompletedView && gm) {
                gm->LevelUp();
                state_ = GameState::mainView;
            }
            if (gm) gm->SetupMainMenu();
            if (ui) ui->backState = GameState::mainView;
            break;
        case GameState::stageView:
            if (gm) gm->PausePhysics();
            if (ui) ui->backState = GameState::stageView;
            break;
        case GameState::shopView:
        case GameState::settingsView:
            if (gm) gm->PausePhysics();
            break;
        case GameState::gameView:
            if (gm) {
                gm->StartLevel(gm->playerData->level_id);
                gm->ResumePhysics();
                if (ui) {
                    ui->UpdateSolutions(gm->playerData->solutions);
                    ui->hintButtonInteractable = true;
                    if (gm->localDB) ui->levelName = gm->localDB->GetNameOfLevel(gm->playerData->level_id);
                }
            }
            break;
        case GameState::levelCompletedView:
            if (ui) ui->hintButtonInteractable = false;
            break;
        default:
            break;
    }
    state_ = newState;
    if (ui && ui->onStateChanged) ui->onStateChanged(newState);
}

void UIManager::LevelCompleted(int level_id, bool firstTime) {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->localDB) return;
    const int total = gm->localDB->GetNumberOfStageLevels();
    const int solved = gm->localDB->GetNumberOfSolvedLevels();
    if (gm->_CurrentLevelPlay == gm->_MaxLevelCurrent()) {
        gm->Set_MaxLevelCurrent(gm->_MaxLevelCurrent() + 1);
        Analytics::LogEvent("Level", "Maxlevel", std::to_string(gm->_MaxLevelCurrent()));
    }
    Log::InfoParts("LevelCompleted:", level_id, " firstTime:", firstTime ? "True" : "False");
    Log::InfoParts("solved ", solved, " of ", total);
    (void)gm->localDB->NextStageWillBeUnlocked();
    if (solved == total && firstTime) AllLevelsSolved();
    StateDidChange(GameState::levelCompletedView);
    if (autoContinueSeconds > 0) StartSequence("AutoContinue", AutoContinue(autoContinueSeconds));
}

engine::Sequence UIManager::AutoContinue(float seconds) {
    co_await engine::Seconds(seconds);
    if (state_ != GameState::levelCompletedView) co_return;
    NextLevelTapped();
    // After the last level there is nothing to go on to: back to the title screen.
    if (state_ == GameState::levelCompletedView) StateDidChange(GameState::mainView);
}

void UIManager::UpdateSolutions(int solutions) {
    if (solutions <= 0) {
        solutionsTextRed = true;
        solutionsText = "AD";
    } else {
        solutionsText = std::to_string(solutions);
    }
}

void UIManager::ShowToast(const std::string& text, float seconds) {
    toastText = text;
    toastUntil = engine::Time::time() + seconds;
    Log::InfoParts("toast: ", text);
}

void UIManager::AllLevelsSolved() { ShowToast("You have completed all levels!", 2); }

void UIManager::NextLevelTapped() {
    if (GameManager::instance) GameManager::instance->LevelUp();
    HideSkipButton();
}

void UIManager::BackButtonTapped() {
    Log::Info("Back button tapped");
    StateDidChange(backState);
}

void UIManager::LevelCellTapped(int level_id) {
    Log::InfoParts("Level cell tapped:", level_id);
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (const int number = gm->RunningNumberOf(level_id); number > 0) gm->_CurrentLevelPlay = number;
    gm->SwitchToLevel(level_id, nullptr, false);
}
