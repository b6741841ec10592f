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
// Upper bound on the segments one FollowDrag call may dig, so a very long drag cannot hold up a
// single call.
constexpr int kMaxFollowPasses = 10000;
// Both distances FollowDrag measures must stay below this; a distance of exactly 3 already stops
// it.
constexpr float kFollowWindow = 3.0f;
}  // namespace

// Throws away the level's solution in memory and starts over with one empty section, which must
// exist before the cursor's Reset makes section 0 current.
void GameManager::BeginRecordSolution() {
    if (!inPlay.levelData) return;
    replay.isShowingSolution = false;
    attempt.hintUsedThisAttempt = true;
    inPlay.levelData->solution = Solution{};
    inPlay.levelData->solution.sectionList.emplace_back();
    replay.cursor.Reset();
    replay.isRecordingSolution = true;
}

void GameManager::RecordingStep() {
    // Steps are taken only while no finger is down. The actors fill the frame during the send, and
    // a frame nobody wrote to is dropped, so stretches without changes take no replay steps.
    if (attempt.touchingFingers == 0 && playbackFrames()) {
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

// Gives an event a step of its own, in the order events arrive among the recorded frames. With no
// current section the entry is dropped.
void GameManager::AppendEventEntry(const SolutionPlayback& entry) {
    auto* steps = playbackFrames();
    if (!steps) return;
    SolutionPlaybackFrame frame;
    frame.pList.push_back(entry);
    steps->push_back(std::move(frame));
}

// Needs a level in play. The new section is appended before the cursor moves to it: closing the
// only section makes the list two long and listsSection 1. The append may move the sections in
// memory, so list pointers fetched earlier must not be used afterwards.
void GameManager::CloseRecordedSection() {
    ResumePhysics();
    replay.cursor.solutionPlaybackIndex = replay.cursor.solutionDragIndex = 0;
    ++replay.cursor.solutionSectionIndex;
    inPlay.levelData->solution.sectionList.emplace_back();
    replay.cursor.listsSection =
        static_cast<std::int32_t>(inPlay.levelData->solution.sectionList.size()) - 1;
    if (solutionArrow) solutionArrow->lastDragIndex = -1;
}

// Stores the solution before RestartLevel, while the recorded level is still the one in play.
// Without a database the recording still ends and the level restarts, but nothing is written.
void GameManager::EndRecordSolution() {
    replay.isRecordingSolution = false;
    if (marker) marker->transform()->SetPosition(Vec3{-1000, 0, 0});
    if (localDB && inPlay.levelData)
        localDB->UpdateSolution(inPlay.levelData->level_id,
                                RecordJson::ToJson(inPlay.levelData->solution),
                                localDB->GetVersion("solutions"), 0);
    replay.cursor.Clear();
    RestartLevel();
}

void GameManager::StartSolutionPlayback() {
    // Nothing to replay leaves the flags, the cursor and the physics untouched.
    if (!inPlay.levelData || inPlay.levelData->solution.sectionList.empty()) return;
    replay.isShowingSolution = true;
    attempt.hintUsedThisAttempt = true;
    replay.cursor.Reset();
    PausePhysics();
}

std::vector<SolutionPlaybackFrame>* GameManager::playbackFrames() const {
    return inPlay.levelData ? replay.cursor.playbackFrames(inPlay.levelData->solution) : nullptr;
}

std::vector<DragPos>* GameManager::dragList() const {
    return inPlay.levelData ? replay.cursor.dragList(inPlay.levelData->solution) : nullptr;
}

// True once a section's steps have run out while drag positions remain. With 40 steps and 12
// positions, indices 40 and 5 give true; at drag index 12 it is false again.
bool GameManager::IsWaitingForDrag() const {
    const auto* steps = playbackFrames();
    const auto* drag = dragList();
    return replay.isShowingSolution && steps && drag &&
           replay.cursor.solutionPlaybackIndex >= static_cast<int>(steps->size()) &&
           replay.cursor.solutionDragIndex < static_cast<int>(drag->size());
}

// Plays at most one recorded frame per call. When the section's steps are used up it points the
// arrow at the next drag position instead, and FollowDrag and AdvanceReplaySection take the replay
// onward from there.
void GameManager::ReplayStep() {
    const auto* steps = playbackFrames();
    if (!steps || !dragList()) return;
    if (replay.cursor.solutionPlaybackIndex < static_cast<int>(steps->size())) {
        // Copy: an explosion below may rebuild lists that the frame lives in.
        const SolutionPlaybackFrame frame = (*steps)[replay.cursor.solutionPlaybackIndex];
        for (const SolutionPlayback& entry : frame.pList) {
            switch (entry.action) {
                case PlaybackAction::Default:
                    SendToActors("Playback", engine::MessageArg(&entry));
                    break;
                case PlaybackAction::Explode:
                    for (engine::GameObject* obj : inPlay.levelObjects) {
                        auto* bomb = obj->GetComponent<BombScript>();
                        auto* obstacle = obj->GetComponent<ObstacleScript>();
                        // The index compared is the obstacle's, so an object needs both components
                        // to match. Leaving the loop straight after the blast also means
                        // levelObjects is not walked further once it may have changed.
                        if (bomb && obstacle && obstacle->index == entry.i) {
                            bomb->ExplodeNow();
                            break;
                        }
                    }
                    break;
                case PlaybackAction::EnterBasket:
                case PlaybackAction::Pop:
                    for (engine::GameObject* obj : inPlay.levelObjects) {
                        auto* ball = obj->GetComponent<BallScript>();
                        if (ball && ball->index == entry.i) {
                            if (entry.action == PlaybackAction::Pop)
                                ball->Pop();
                            else
                                ball->CheckBallInBasket();
                            // The entry only makes the ball run its own basket check; it does not
                            // set the result itself.
                            break;
                        }
                    }
                    break;
                case PlaybackAction::Press:
                    for (engine::GameObject* obj : inPlay.levelObjects) {
                        auto* sw = obj->GetComponent<SwitchScript>();
                        if (sw && sw->index == entry.i) {
                            sw->Press();
                            break;
                        }
                    }
                    break;
            }
        }
        ++replay.cursor.solutionPlaybackIndex;
        return;
    }
    const int sections = static_cast<int>(inPlay.levelData->solution.sectionList.size());
    // The index may equal the section count after AdvanceReplaySection has run past the end, hence
    // >= instead of ==. With three sections, both 2 and 3 count as last.
    const bool last = replay.cursor.solutionSectionIndex >= sections - 1;
    const auto& drag = *dragList();
    // The replay ends here only in a last section without drags, such as the empty one
    // CloseRecordedSection appends.
    if (!last || !drag.empty()) {
        if (solutionArrow) solutionArrow->UpdateArrow1(drag, replay.cursor.solutionDragIndex);
        return;
    }
    Log::Info("solution playback done!");
    replay.isShowingSolution = false;
    ResumePhysics();
}

// Digs the recorded path, not the finger's own, as far as the finger at `cur` allows. With
// positions at x = 0, 1, 2, 3, 4 and the finger at 2, it digs 0-1, 1-2 and 2-3, then stops because
// 3 lies a full window from where this call started.
void GameManager::FollowDrag(Vec2 cur) {
    const auto* list = dragList();
    if (!list) return;
    const auto& drag = *list;
    int& at = replay.cursor.solutionDragIndex;
    const int n = static_cast<int>(drag.size());
    if (at >= n) return;
    const Vec2 start = drag[at].ToVector2();
    for (int pass = 0; pass < kMaxFollowPasses && at < n; ++pass) {
        const Vec2 from = drag[at].ToVector2();
        // The last position has no successor and is paired with itself; consuming it brings the
        // index to n, which AdvanceReplaySection waits for.
        const Vec2 to = at + 1 < n ? drag[at + 1].ToVector2() : from;
        if (std::max((from - start).Length(), (to - cur).Length()) >= kFollowWindow) break;
        ++at;
        DigLine(from, to);
    }
}

// Does nothing until each drag position of the section has been followed; a section without drags
// passes at once.
void GameManager::AdvanceReplaySection() {
    const auto* drag = dragList();
    if (!drag || replay.cursor.solutionDragIndex < static_cast<int>(drag->size())) return;
    ++replay.cursor.solutionSectionIndex;
    const int sections = static_cast<int>(inPlay.levelData->solution.sectionList.size());
    if (replay.cursor.solutionSectionIndex < sections) {
        // The lists switch before the indices restart, so dragList() below already means the new
        // section, while `drag` still points at the one just left.
        replay.cursor.listsSection = replay.cursor.solutionSectionIndex;
        replay.cursor.solutionPlaybackIndex = replay.cursor.solutionDragIndex = 0;
        if (dragList()->empty() && solutionArrow) solutionArrow->CleanUp();
        if (solutionArrow) solutionArrow->lastDragIndex = -1;
        Log::InfoParts("section index:", replay.cursor.solutionSectionIndex, " of ", sections);
    } else {
        Log::Info("solution playback done?");
    }
}
