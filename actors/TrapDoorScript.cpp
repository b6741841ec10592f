/*
 * Applies the obstacle operations to a door that turns about this object's position. Pausing,
 * resuming and bomb pushes go to the door's rigid body, while recording and playback use this
 * object's position together with the door's angle. The index links a recorded entry to its
 * obstacle, and lastRotation remembers the angle last recorded.
 */
#include "actors/TrapDoorScript.h"

#include <cmath>

#include "actors/ActorUtil.h"
#include "actors/BombScript.h"
#include "engine/core/Log.h"

// Null without a door or without a body on it; the callers then do nothing.
engine::Rigidbody2D* TrapDoorScript::doorBody() const {
    return door ? door->GetComponent<engine::Rigidbody2D>() : nullptr;
}

void TrapDoorScript::Pause() {
    engine::Rigidbody2D* body = doorBody();
    if (!body) return;
    if (paused) {
        engine::Log::Info("already paused");
        return;
    }
    Freeze(body);
}

void TrapDoorScript::Resume() {
    engine::Rigidbody2D* body = doorBody();
    if (!body) return;
    if (!paused) {
        engine::Log::Info("not paused");
        return;
    }
    Thaw(body);
}

void TrapDoorScript::RecordChanges(SolutionPlaybackFrame* frame) {
    if (!door) return;
    const float rotation = ZRotation(door->transform());
    // The comparison is with the last recorded angle, not the previous call's, so slow turning
    // adds up: at 0.04 degrees a call, the third call records 0.12.
    if (std::fabs(rotation - lastRotation) < 0.1f) return;
    engine::Log::InfoParts("trapdoor record: ", rotation, " index:", index);
    const engine::Vec3 hinge = transform()->position();
    frame->pList.emplace_back(PlaybackItem::obstacle, index, engine::ToVec2(hinge), rotation,
                              PlaybackAction::Default);
    lastPos = hinge;
    lastRotation = rotation;
}

void TrapDoorScript::Playback(const SolutionPlayback& entry) {
    if (entry.item != PlaybackItem::obstacle || entry.i != index) return;
    // Entries hold a 2D position, so the hinge's present z is passed in.
    transform()->SetPosition(entry.ToVector3(transform()->position().z));
    if (door) door->transform()->SetEulerAngles(entry.ToEulerAngle());
}

void TrapDoorScript::BombDidExplode(BombScript* bomb) {
    if (!bomb) return;
    engine::Log::Info("here");
    engine::Rigidbody2D* body = doorBody();
    if (!body) return;
    engine::Log::Info("here");
    body->AddImpulseAtPosition(BombImpulse(transform()->position(), bomb->transform()->position()),
                               engine::Vec2{-12, 0});
}
