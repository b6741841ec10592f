// Touch digging: each touch cuts capsules along the finger's path since the previous frame.
#include <vector>

#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"
#include "support/GameSettings.h"

using engine::Log;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kInterfaceFilterPixels = 10.0f;
constexpr float kIdleCapSeconds = 15.0f;
constexpr float kIdleCreditSeconds = 5.0f;
}  // namespace

void GameManager::HandleTouch(const Touch& touch) {
    if (physicsPaused && !isShowingSolution && !isRecordingSolution) return;
    engine::Input& input = gameObject()->scene()->input();

    if (touch.phase == TouchPhase::Began ||
        (fromTouchPos - touch.position).Length() < kInterfaceFilterPixels) {
        if (touch.phase == TouchPhase::Began) fromTouchPos = touch.position;
        if (input.IsPointerOverWidget(touch.fingerId)) return;
    }

    const Vec2 cur = ScreenToWorld(touch.position);
    const Vec2 prev = ScreenToWorld(touch.position - touch.deltaPosition);
    Vec2 from = prev;
    if (touch.phase == TouchPhase::Began) {
        fromTouchPos = touch.position;
        from = cur;
        if (touchingFingers == 0 && (isRecordingSolution || isShowingSolution)) PausePhysics();
        if (touchingFingers == 0 && !isRecordingSolution && !isShowingSolution) {
            PushUndoSnapshot();
        }
        tutorial.Touched();
        ++touchingFingers;
        if (ScreenHost::instance) {
            if (ScreenHost::instance->IsSkipButtonShowing()) ScreenHost::instance->HideSkipButton();
            ScreenHost::instance->HideLevelPlate(0.2f);
        }
    }

    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        touchingFingers = std::max(touchingFingers - 1, 0);
        float elapsed = engine::Time::time() - lastActiveTime;
        if (elapsed > kIdleCapSeconds) {
            Log::Info("too long idle, cap time");
            elapsed = kIdleCreditSeconds;
        }
        if (localDB && !trial_.active) localDB->AddTimeSpent(playerData->level_id, elapsed);
        lastActiveTime = engine::Time::time();
        if (tutHand) tutHand->transform()->SetPosition(Vec3{-3000, 0, 0});
        if (touchingFingers > 0) return;
        if (isRecordingSolution) CloseRecordedSection();
        if (isShowingSolution) AdvanceReplaySection();
        return;
    }
    if (touch.phase == TouchPhase::Stationary) return;

    // The finger's path through this frame: where it passed, then where it is.
    std::vector<Vec2> path;
    for (const Vec2& p : touch.trail) path.push_back(ScreenToWorld(p));
    path.push_back(cur);
    if (isRecordingSolution && dragList())
        for (const Vec2& p : path) dragList()->push_back(DragPos(p));
    if (isShowingSolution && dragList()) {
        const auto& drag = *dragList();
        if (drag.empty() || cursor.solutionDragIndex >= static_cast<int>(drag.size())) return;
        FollowDrag(cur);
        return;
    }
    for (const Vec2& p : path) {
        CutRoundedLine(from, p, GameGlobals::cutRadius, isHighEnd());
        from = p;
    }
    if (GameSettings::handOverlay && tutHand)
        tutHand->transform()->SetPosition(Vec3{cur.x, cur.y, 0});
}
