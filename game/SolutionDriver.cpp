// Recording a solve into sections of steps and drags, and replaying it as a hint.
#include "actors/BallScript.h"
#include "actors/BombScript.h"
#include "actors/LinkedObstacles.h"
#include "actors/ObstacleScript.h"
#include "actors/SolutionScript.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "records/RecordJson.h"

using engine::Log;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr int kMaxFollowPasses = 10000;
constexpr float kFollowWindow = 3.0f;
}  // namespace

void GameManager::BeginRecordSolution() {
    if (!levelData) return;
    isShowingSolution = false;
    hintUsedThisAttempt = true;
    levelData->solution = Solution{};
    levelData->solution.sectionList.emplace_back();
    cursor.Reset();
    isRecordingSolution = true;
}

void GameManager::RecordingStep() {
    if (touchingFingers == 0 && playbackFrames()) {
        SolutionPlaybackFrame frame;
        SendToActors("RecordChanges", engine::MessageArg(&frame));
        // Looked up again: an actor's answer may have added an event step meanwhile.
        if (!frame.pList.empty()) playbackFrames()->push_back(std::move(frame));
    }
    if (marker) {
        const Vec2 p = ScreenToWorld(gameObject()->scene()->input().pointerPosition());
        marker->transform()->SetPosition(Vec3{p.x, p.y, marker->transform()->position().z});
    }
}

void GameManager::AppendEventEntry(const SolutionPlayback& entry) {
    auto* steps = playbackFrames();
    if (!steps) return;
    SolutionPlaybackFrame frame;
    frame.pList.push_back(entry);
    steps->push_back(std::move(frame));
}

void GameManager::CloseRecordedSection() {
    ResumePhysics();
    cursor.solutionPlaybackIndex = cursor.solutionDragIndex = 0;
    ++cursor.solutionSectionIndex;
    levelData->solution.sectionList.emplace_back();
    cursor.listsSection = static_cast<std::int32_t>(levelData->solution.sectionList.size()) - 1;
    if (solutionArrow) solutionArrow->lastDragIndex = -1;
}

void GameManager::EndRecordSolution() {
    isRecordingSolution = false;
    if (marker) marker->transform()->SetPosition(Vec3{-1000, 0, 0});
    if (localDB && levelData)
        localDB->UpdateSolution(levelData->level_id, RecordJson::ToJson(levelData->solution),
                                localDB->GetVersion("solutions"), 0);
    cursor.Clear();
    RestartLevel();
}

void GameManager::StartSolutionPlayback() {
    if (!levelData || levelData->solution.sectionList.empty()) return;
    isShowingSolution = true;
    hintUsedThisAttempt = true;
    cursor.Reset();
    PausePhysics();
}

std::vector<SolutionPlaybackFrame>* GameManager::playbackFrames() const {
    return levelData ? cursor.playbackFrames(levelData->solution) : nullptr;
}

std::vector<DragPos>* GameManager::dragList() const {
    return levelData ? cursor.dragList(levelData->solution) : nullptr;
}

bool GameManager::IsWaitingForDrag() const {
    const auto* steps = playbackFrames();
    const auto* drag = dragList();
    return isShowingSolution && steps && drag &&
           cursor.solutionPlaybackIndex >= static_cast<int>(steps->size()) &&
           cursor.solutionDragIndex < static_cast<int>(drag->size());
}

void GameManager::ReplayStep() {
    const auto* steps = playbackFrames();
    if (!steps || !dragList()) return;
    if (cursor.solutionPlaybackIndex < static_cast<int>(steps->size())) {
        // Copy: an explosion below may rebuild lists that the frame lives in.
        const SolutionPlaybackFrame frame = (*steps)[cursor.solutionPlaybackIndex];
        for (const SolutionPlayback& entry : frame.pList) {
            switch (entry.action) {
                case PlaybackAction::Default:
                    SendToActors("Playback", engine::MessageArg(&entry));
                    break;
                case PlaybackAction::Explode:
                    for (engine::GameObject* obj : levelObjects) {
                        auto* bomb = obj->GetComponent<BombScript>();
                        auto* obstacle = obj->GetComponent<ObstacleScript>();
                        if (bomb && obstacle && obstacle->index == entry.i) {
                            bomb->ExplodeNow();
                            break;
                        }
                    }
                    break;
                case PlaybackAction::EnterBasket:
                case PlaybackAction::Pop:
                    for (engine::GameObject* obj : levelObjects) {
                        auto* ball = obj->GetComponent<BallScript>();
                        if (ball && ball->index == entry.i) {
                            if (entry.action == PlaybackAction::Pop)
                                ball->Pop();
                            else
                                ball->CheckBallInBasket();
                            break;
                        }
                    }
                    break;
                case PlaybackAction::Press:
                    for (engine::GameObject* obj : levelObjects) {
                        auto* sw = obj->GetComponent<SwitchScript>();
                        if (sw && sw->index == entry.i) {
                            sw->Press();
                            break;
                        }
                    }
                    break;
            }
        }
        ++cursor.solutionPlaybackIndex;
        return;
    }
    const int sections = static_cast<int>(levelData->solution.sectionList.size());
    const bool last = cursor.solutionSectionIndex >= sections - 1;
    const auto& drag = *dragList();
    if (!last || !drag.empty()) {
        if (solutionArrow) solutionArrow->UpdateArrow1(drag, cursor.solutionDragIndex);
        return;
    }
    Log::Info("solution playback done!");
    isShowingSolution = false;
    ResumePhysics();
}

void GameManager::FollowDrag(Vec2 cur) {
    const auto* list = dragList();
    if (!list) return;
    const auto& drag = *list;
    int& at = cursor.solutionDragIndex;
    const int n = static_cast<int>(drag.size());
    if (at >= n) return;
    const Vec2 start = drag[at].ToVector2();
    for (int pass = 0; pass < kMaxFollowPasses && at < n; ++pass) {
        const Vec2 from = drag[at].ToVector2();
        const Vec2 to = at + 1 < n ? drag[at + 1].ToVector2() : from;
        if (std::max((from - start).Length(), (to - cur).Length()) >= kFollowWindow) break;
        ++at;
        CutRoundedLine(from, to, GameGlobals::cutRadius, isHighEnd());
    }
}

void GameManager::AdvanceReplaySection() {
    const auto* drag = dragList();
    if (!drag || cursor.solutionDragIndex < static_cast<int>(drag->size())) return;
    ++cursor.solutionSectionIndex;
    const int sections = static_cast<int>(levelData->solution.sectionList.size());
    if (cursor.solutionSectionIndex < sections) {
        cursor.listsSection = cursor.solutionSectionIndex;
        cursor.solutionPlaybackIndex = cursor.solutionDragIndex = 0;
        if (dragList()->empty() && solutionArrow) solutionArrow->CleanUp();
        if (solutionArrow) solutionArrow->lastDragIndex = -1;
        Log::InfoParts("section index:", cursor.solutionSectionIndex, " of ", sections);
    } else {
        Log::Info("solution playback done?");
    }
}
