#include "game/AutoplayBot.h"

#include "engine/core/Scene.h"
#include "game/GameManager.h"

using engine::Vec2;

void AutoplayBot::Begin() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->levelData) return;
    started = true;
    gm->RestartLevel();
    gm->StartSolutionPlayback();
}

void AutoplayBot::Update() {
    GameManager* gm = GameManager::instance;
    if (!started || !gm) return;
    engine::Input& input = gameObject()->scene()->input();
    if (finger_ == Finger::Down) {
        const auto& drag = *gm->dragList;
        const int n = static_cast<int>(drag.size());
        // Head for the point after the one the replay has reached, one step per frame.
        target_ = std::min(std::max(target_, gm->solutionDragIndex), n - 1);
        const Vec2 goal = drag[target_].ToVector2();
        const Vec2 d = goal - pos_;
        const float len = d.Length();
        if (len <= unitsPerFrame) {
            pos_ = goal;
            if (target_ < n - 1) ++target_;
        } else {
            pos_ += d * (unitsPerFrame / len);
        }
        if (gm->solutionDragIndex >= n) {
            input.PointerUp(fingerId, gm->WorldToScreen(pos_));
            finger_ = Finger::Up;
            liftWait_ = 2;
            return;
        }
        input.PointerMove(fingerId, gm->WorldToScreen(pos_));
        return;
    }
    if (liftWait_ > 0) {
        --liftWait_;
        return;
    }
    if (gm->IsWaitingForDrag()) {
        const auto& drag = *gm->dragList;
        target_ = gm->solutionDragIndex;
        pos_ = drag[target_].ToVector2();
        section_ = gm->solutionSectionIndex;
        input.PointerDown(fingerId, gm->WorldToScreen(pos_));
        finger_ = Finger::Down;
    }
}
