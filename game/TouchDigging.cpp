// Touch digging: each touch cuts capsules along the finger's path since the previous frame. One
// touch event passes its owners in turn: the interface filter, then on a finger coming down the
// replay or recording, the undo snapshot, the tutorial, the attempt's finger count and the
// interface that steps aside; on a finger lifted the attempt's statistics and the replay's
// sections; on a move the recording and replay, then the dig itself.
#include <algorithm>
#include <vector>

#include "actors/ObstacleScript.h"
#include "data/LocalDB.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"
#include "game/templates/Tuning.h"
#include "records/Layers.h"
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
// Seconds after the lift before a heavy obstacle the stroke passed under is looked at: one the
// stroke set rolling is on its way by then.
constexpr float kHeavySettle = 0.3f;
}  // namespace

void GameManager::HandleTouch(const Touch& touch) {
    if (physicsPaused && !replay.isShowingSolution && !replay.isRecordingSolution) return;
    if (MeantForTheInterface(touch)) return;
    const Vec2 cur = ScreenToWorld(touch.position);
    Vec2 from = ScreenToWorld(touch.position - touch.deltaPosition);
    if (touch.phase == TouchPhase::Began) {
        attempt.fromTouchPos = touch.position;
        from = cur;
        FingerDown();
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        FingerUp();
        return;
    }
    if (touch.phase == TouchPhase::Stationary) return;
    // The finger's path through this frame: where it passed, then where it is.
    std::vector<Vec2> path;
    for (const Vec2& p : touch.trail) path.push_back(ScreenToWorld(p));
    path.push_back(cur);
    if (SolutionTakesMove(path, cur)) return;
    Dig(from, path);
}

// A touch that begins on a widget, or stays within a few pixels of where the last one began
// while over one, is the interface's; so is every touch of a finger that came down while a card
// held the field (the tap that closes it, however sloppy, digs nothing).
bool GameManager::MeantForTheInterface(const Touch& touch) {
    const std::uint32_t bit =
        touch.fingerId >= 0 && touch.fingerId < 32 ? 1u << touch.fingerId : 0u;
    if (touch.phase == TouchPhase::Began) {
        const ScreenHost* screens = ScreenHost::instance;
        if (screens && screens->CardHoldsTheField())
            attempt.cardFingers |= bit;
        else
            attempt.cardFingers &= ~bit;
    }
    if (attempt.cardFingers & bit) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
            attempt.cardFingers &= ~bit;
        return true;
    }
    if (touch.phase != TouchPhase::Began &&
        (attempt.fromTouchPos - touch.position).Length() >= kInterfaceFilterPixels)
        return false;
    if (touch.phase == TouchPhase::Began) attempt.fromTouchPos = touch.position;
    return gameObject()->scene()->input().IsPointerOverWidget(touch.fingerId);
}

void GameManager::FingerDown() {
    const bool solution = replay.isRecordingSolution || replay.isShowingSolution;
    // The replay and the recording hold the level still while a finger traces.
    if (attempt.touchingFingers == 0 && solution) PausePhysics();
    // Undo goes back to just before the stroke the first finger begins.
    if (attempt.touchingFingers == 0 && !solution) PushUndoSnapshot();
    attempt.tutorial.Touched();
    ++attempt.touchingFingers;
    // The skip button and the level plate step aside for the dig.
    if (ScreenHost* screens = ScreenHost::instance) {
        if (screens->IsSkipButtonShowing()) screens->HideSkipButton();
        screens->HideLevelPlate(0.2f);
    }
}

void GameManager::FingerUp() {
    attempt.touchingFingers = std::max(attempt.touchingFingers - 1, 0);
    CountActiveTime();
    if (tutHand) tutHand->transform()->SetPosition(Vec3{-3000, 0, 0});
    if (attempt.touchingFingers > 0) return;
    if (!attempt.heavyNear.empty()) attempt.heavyCheckAt = engine::Time::time() + kHeavySettle;
    if (replay.isRecordingSolution) CloseRecordedSection();
    if (replay.isShowingSolution) AdvanceReplaySection();
}

// The time since the last lift counts to the level's statistics, capped for a player who left
// the phone lying.
void GameManager::CountActiveTime() {
    float elapsed = engine::Time::time() - attempt.lastActiveTime;
    if (elapsed > kIdleCapSeconds) {
        Log::Info("too long idle, cap time");
        elapsed = kIdleCreditSeconds;
    }
    if (localDB && !trial_.active) localDB->AddTimeSpent(playerData->level_id, elapsed);
    attempt.lastActiveTime = engine::Time::time();
}

// A recording keeps the finger's path; a replay has the finger follow its drag instead of
// digging freely. True when the replay took the move.
bool GameManager::SolutionTakesMove(const std::vector<Vec2>& path, Vec2 cur) {
    if (replay.isRecordingSolution && dragList())
        for (const Vec2& p : path) dragList()->push_back(DragPos(p));
    if (!replay.isShowingSolution || !dragList()) return false;
    const auto& drag = *dragList();
    if (!drag.empty() && replay.cursor.solutionDragIndex < static_cast<int>(drag.size()))
        FollowDrag(cur);
    return true;
}

void GameManager::Dig(Vec2 from, const std::vector<Vec2>& path) {
    for (const Vec2& p : path) {
        DigLine(from, p);
        from = p;
    }
    const Vec2 cur = path.back();
    if (GameSettings::handOverlay && tutHand)
        tutHand->transform()->SetPosition(Vec3{cur.x, cur.y, 0});
}

void GameManager::DigLine(Vec2 from, Vec2 to) {
    CutRoundedLine(from, to, GameGlobals::cutRadius, isHighEnd());
    NoteHeavyNear(from, to);
}

namespace {
// The gap under a heavy obstacle's underside that counts as dug out, the room left round its
// sides, and the speed below which it rests (world units, and per second).
constexpr float kHeavyProbe = 0.3f;
constexpr float kHeavyRoom = 0.1f;
constexpr float kHeavyRestSpeed = 0.1f;

float HeavyRadius(const engine::GameObject* obj, engine::Rigidbody2D** body) {
    const auto* obstacle = obj ? obj->GetComponent<ObstacleScript>() : nullptr;
    *body = obstacle ? obstacle->rigidbody : nullptr;
    if (!obstacle || !*body || !obj->activeInHierarchy() || !(*body)->simulated()) return 0;
    if (obstacle->obstacle.type == ObstacleType::IronBall) return Tuning::kIronBallRadius;
    if (obstacle->obstacle.type == ObstacleType::Bomb) return Tuning::kBombRadius;
    return 0;
}

Vec2 ClosestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}
}  // namespace

void GameManager::NoteHeavyNear(Vec2 from, Vec2 to) {
    for (engine::GameObject* obj : inPlay.levelObjects) {
        // Every move of a finger asks: the two hundred sand pieces are no obstacles.
        if (obj->layer() == Layers::soil) continue;
        engine::Rigidbody2D* body = nullptr;
        const float r = HeavyRadius(obj, &body);
        if (r <= 0) continue;
        // Only a cut through the point right under its middle counts.
        const Vec2 centre = body->position();
        const Vec2 under{centre.x, centre.y - r - kHeavyProbe};
        if ((under - ClosestOnSegment(under, from, to)).Length() > GameGlobals::cutRadius) continue;
        const Vec2 near = ClosestOnSegment(centre, from, to);
        auto it = std::find_if(attempt.heavyNear.begin(), attempt.heavyNear.end(),
                               [obj](const Attempt::HeavyNear& h) { return h.obstacle == obj; });
        if (it == attempt.heavyNear.end())
            attempt.heavyNear.push_back({obj, near.y});
        else
            it->channelY = std::min(it->channelY, near.y);
    }
}

// A channel dug under an iron ball or a bomb drops it. Dug from just below, the channel's round
// end meets the round hole the obstacle sits in at a waist narrower than the obstacle, and two
// lips of sand there would hold it over the channel. So once a stroke has lifted, an obstacle
// it passed under that rests with no sand right under its middle sinks a shaft of its own width
// down to the channel. One the stroke set rolling is left to roll.
void GameManager::DropHangingHeavy() {
    if (attempt.heavyCheckAt < 0 || engine::Time::time() < attempt.heavyCheckAt ||
        attempt.touchingFingers > 0)
        return;
    attempt.heavyCheckAt = -1;
    std::vector<Attempt::HeavyNear> near;
    near.swap(attempt.heavyNear);
    for (const Attempt::HeavyNear& h : near) {
        if (std::find(inPlay.levelObjects.begin(), inPlay.levelObjects.end(), h.obstacle) ==
            inPlay.levelObjects.end())
            continue;
        engine::Rigidbody2D* body = nullptr;
        const float r = HeavyRadius(h.obstacle, &body);
        // Held up by sand alone: one on a wall, a door or another obstacle is where it belongs.
        if (r <= 0 || body->velocity().Length() > kHeavyRestSpeed ||
            !body->TouchesOnly(TerrainService::kSoilMask))
            continue;
        const Vec2 centre = body->position();
        if (terrain_->SoilAt(Vec2{centre.x, centre.y - r - kHeavyProbe}, kHeavyProbe * 0.8f))
            continue;
        CutRoundedLine(centre, Vec2{centre.x, std::min(h.channelY, centre.y - r)}, r + kHeavyRoom);
        body->WakeUp();
    }
}
