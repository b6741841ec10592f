#include "ui/GameView.h"

#include <algorithm>

#include "engine/core/Current.h"
#include "engine/core/Time.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "ui/LevelPlateScript.h"
#include "ui/SkipButton.h"
#include "ui/UIManager.h"

GameView::~GameView() {
    instance.Release(this);
}

void GameView::Awake() {
    instance.Claim(this);
    ViewScript::Awake();
}

void GameView::Restart() {
    if (skipButton) skipButton->Hide();
}

void GameView::SkipButtonTapped() {
    if (skipButton) skipButton->Hide();
}

void GameView::NoteRestart() {
    ++restarts_;
}

void GameView::NoteLevelEntered(int level_id) {
    if (level_id != levelId_) restarts_ = 0;
    levelId_ = level_id;
    enteredAt_ = engine::Time::time();
}

void GameView::Update() {
    if (!isShown()) return;
    PlayFront* play = PlayFront::instance.Need();
    if (!play) return;
    // A level entered without leaving the game view (skip goes on inside it) starts over as
    // any entry does: its plate shows, and its own offer of a skip.
    if (UIManager::state_ == GameState::gameView && play->level_id() != levelId_) {
        NoteLevelEntered(play->level_id());
        if (levelPlate) levelPlate->Show(play->LevelName());
        if (UIManager::instance) UIManager::instance->UpdateSolutions(play->solutions());
    }
    if (levelLabel) levelLabel->text = play->LevelName();
    // The name gives way to the plate and to the skip button while they show.
    if (levelLabel) {
        float covered = levelPlate ? levelPlate->opacity() : 0;
        if (skipButton && skipButton->group) covered = std::max(covered, skipButton->group->alpha);
        levelLabel->color.a = 1 - covered;
    }
    // A player stuck on a level is offered the way past it, when there is a level to go to.
    if (!skipButton || skipButton->isShowing || UIManager::state_ != GameState::gameView) return;
    const bool stuck =
        restarts_ >= skipAfterRestarts || engine::Time::time() - enteredAt_ >= skipAfterSeconds;
    if (stuck && play->FindNextLevelIDInStage(play->level_id()) > 0) {
        skipButton->Show();
        // Offered once per level visit.
        restarts_ = -1000000;
        enteredAt_ = 1e30f;
    }
}
