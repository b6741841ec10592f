// Recording a solve into sections of steps and drags, and replaying it as a hint.
#include "actors/BallScript.h"
#include "actors/BombScript.h"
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
    levelData->solution = Solution{};
    solutionSectionIndex = solutionPlaybackIndex = solutionDragIndex = 0;
    levelData->solution.sectionList.emplace_back();
    playbackFrames = &levelData->solution.sectionList.back().playbackFrames;
    dragList = &levelData->solution.sectionList.back().dragList;
    isRecordingSolution = true;
}

void GameManager::RecordingStep() {
    if (touchingFingers == 0 && playbackFrames) {
        SolutionPlaybackFrame frame;
        SendToActors("RecordChanges", engine::MessageArg(&frame));
        if (!frame.pList.empty()) playbackFrames->push_back(std::move(frame));
    }
    if (marker) {
        const Vec2 p = ScreenToWorld(gameObject()->scene()->input().pointerPosition());
        marker->transform()->SetPosition(Vec3{p.x, p.y, marker->transform()->position().z});
    }
}

void GameManager::AppendEventEntry(const SolutionPlayback& entry) {
    if (!playbackFrames) return;
    SolutionPlaybackFrame frame;
    frame.pList.push_back(entry);
    playbackFrames->push_back(std::move(frame));
}

void GameManager::CloseRecordedSection() {
    ResumePhysics();
    solutionPlaybackIndex = solutionDragIndex = 0;
    ++solutionSectionIndex;
    levelData->solution.sectionList.emplace_back();
    // The list may have moved: point the cursors at the new last section.
    playbackFrames = &levelData->solution.sectionList.back().playbackFrames;
    dragList = &levelData->solution.sectionList.back().dragList;
    if (solutionArrow) solutionArrow->lastDragIndex = -1;
}

void GameManager::EndRecordSolution() {
    isRecordingSolution = false;
    if (marker) marker->transform()->SetPosition(Vec3{-1000, 0, 0});
    if (localDB && levelData)
        localDB->UpdateSolution(levelData->level_id, RecordJson::ToJson(levelData->solution),
                                localDB->GetVersion("solutions"), 0);
    playbackFrames = nullptr;
    dragList = nullptr;
    RestartLevel();
}

void GameManager::StartSolutionPlayback() {
    if (!levelData || levelData->solution.sectionList.empty()) return;
    isShowingSolution = true;
    solutionSectionIndex = solutionPlaybackIndex = solutionDragIndex = 0;
    dragList = &levelData->solution.sectionList[0].dragList;
    playbackFrames = &levelData->solution.sectionList[0].playbackFrames;
    PausePhysics();
}

bool GameManager::IsWaitingForDrag() const {
    return isShowingSolution && playbackFrames && dragList &&
           solutionPlaybackIndex >= static_cast<int>(playbackFrames->size()) &&
           solutionDragIndex < static_cast<int>(dragList->size());
}

void GameManager::ReplayStep() {
    if (!playbackFrames || !dragList) return;
    if (solutionPlaybackIndex < static_cast<int>(playbackFrames->size())) {
        // Copy: an explosion below may rebuild lists that the frame lives in.
        const SolutionPlaybackFrame frame = (*playbackFrames)[solutionPlaybackIndex];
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
                    for (engine::GameObject* obj : levelObjects) {
                        auto* ball = obj->GetComponent<BallScript>();
                        if (ball && ball->index == entry.i) {
                            ball->CheckBallInBasket();
                            break;
                        }
                    }
                    break;
            }
        }
        ++solutionPlaybackIndex;
        return;
    }
    const int sections = static_cast<int>(levelData->solution.sectionList.size());
    const bool last = solutionSectionIndex >= sections - 1;
    if (!last || !dragList->empty()) {
        if (solutionArrow) solutionArrow->UpdateArrow1(*dragList, solutionDragIndex);
        return;
    }
    Log::Info("solution playback done!");
    isShowingSolution = false;
    ResumePhysics();
}

void GameManager::FollowDrag(Vec2 cur) {
    const Vec2 start = (*dragList)[solutionDragIndex].ToVector2();
    const int n = static_cast<int>(dragList->size());
    for (int pass = 0; pass < kMaxFollowPasses && solutionDragIndex < n; ++pass) {
        const Vec2 from = (*dragList)[solutionDragIndex].ToVector2();
        const Vec2 to = solutionDragIndex + 1 < n ? (*dragList)[solutionDragIndex + 1].ToVector2() : from;
        if (std::max((from - start).Length(), (to - cur).Length()) >= kFollowWindow) break;
        ++solutionDragIndex;
        CutRoundedLine(from, to, GameGlobals::cutRadius, isHighEnd());
    }
}

void GameManager::AdvanceReplaySection() {
    if (!dragList || solutionDragIndex < static_cast<int>(dragList->size())) return;
    ++solutionSectionIndex;
    const int sections = static_cast<int>(levelData->solution.sectionList.size());
    if (solutionSectionIndex < sections) {
        SolutionSection& s = levelData->solution.sectionList[solutionSectionIndex];
        solutionPlaybackIndex = solutionDragIndex = 0;
        dragList = &s.dragList;
        if (dragList->empty() && solutionArrow) solutionArrow->CleanUp();
        playbackFrames = &s.playbackFrames;
        if (solutionArrow) solutionArrow->lastDragIndex = -1;
        Log::InfoParts("section index:", solutionSectionIndex, " of ", sections);
    } else {
        Log::Info("solution playback done?");
    }
}
