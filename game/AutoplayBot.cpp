#include "game/AutoplayBot.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"

using engine::Vec2;

namespace {
// A finger lifted between two drags stays up this many frames, as a hand would.
constexpr int kLiftFrames = 2;
}  // namespace

bool AutoplayBot::Begin() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->inPlay.levelData) return false;
    if (gm->inPlay.levelData->solution.sectionList.empty()) {
        engine::Log::InfoParts("autoplay: no recorded solution for level ",
                               gm->playerData->level_id);
        return false;
    }
    started = true;
    gm->VideoRW();
    return true;
}

void AutoplayBot::Update() {
    GameManager* gm = GameManager::instance;
    if (!started || !gm) return;
    if (fingerDown_) {
        // A replay that stopped under the finger (restart, level left) lets it go.
        if (!gm->replay.isShowingSolution || !gm->dragList() ||
            gm->replay.cursor.solutionDragIndex >= static_cast<int>(gm->dragList()->size())) {
            Lift();
            return;
        }
        Trace();
        return;
    }
    if (liftWait_ > 0) {
        --liftWait_;
        return;
    }
    if (gm->IsWaitingForDrag()) Press();
}

void AutoplayBot::Press() {
    GameManager* gm = GameManager::instance;
    pos_ = (*gm->dragList())[gm->replay.cursor.solutionDragIndex].ToVector2();
    gameObject()->scene()->input().PointerDown(fingerId, gm->WorldToScreen(pos_));
    fingerDown_ = true;
}

// Heads for the recorded point after the one the replay has reached, as a player follows the
// arrow; the replay digs along the recording, never along this finger's own path.
void AutoplayBot::Trace() {
    GameManager* gm = GameManager::instance;
    const auto& drag = *gm->dragList();
    const int n = static_cast<int>(drag.size());
    const Vec2 goal = drag[std::min(gm->replay.cursor.solutionDragIndex + 1, n - 1)].ToVector2();
    const Vec2 d = goal - pos_;
    const float len = d.Length();
    pos_ = len <= unitsPerFrame ? goal : pos_ + d * (unitsPerFrame / len);
    gameObject()->scene()->input().PointerMove(fingerId, gm->WorldToScreen(pos_));
}

void AutoplayBot::Lift() {
    GameManager* gm = GameManager::instance;
    gameObject()->scene()->input().PointerUp(fingerId, gm->WorldToScreen(pos_));
    fingerDown_ = false;
    liftWait_ = kLiftFrames;
}
