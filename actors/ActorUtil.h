#pragma once
// Small helpers the actors share.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/MessageArg.h"
#include "engine/physics/Physics.h"
#include "records/Solution.h"

// The object of the collider that was hit (not of its body): its tag and layer are the ones
// the sound and basket rules read.
inline engine::GameObject* HitObject(const engine::Collision2D& c) {
    return c.collider ? c.collider->gameObject() : c.gameObject;
}

// The entry of a "Playback" message: sent as const SolutionPlayback* (the game's form), also
// taken as SolutionPlayback* or by value; nullptr for anything else.
inline const SolutionPlayback* PlaybackEntry(const engine::MessageArg& a) {
    if (const SolutionPlayback* p = a.GetPtr<const SolutionPlayback>()) return p;
    if (const SolutionPlayback* p = a.GetPtr<SolutionPlayback>()) return p;
    return a.Get<SolutionPlayback>();
}

class BombScript;

// Makes `actor` answer the messages the game sends every ball and obstacle: "Pause", "Resume",
// "BombDidExplode" (BombScript*), "RecordChanges" (SolutionPlaybackFrame*) and "Playback"
// (see PlaybackEntry), each to the member of the same name.
template <typename Actor>
void AnswerActorMessages(Actor& actor) {
    actor.OnMessage("Pause", [&actor](const engine::MessageArg&) { actor.Pause(); });
    actor.OnMessage("Resume", [&actor](const engine::MessageArg&) { actor.Resume(); });
    actor.OnMessage("BombDidExplode", [&actor](const engine::MessageArg& a) {
        if (BombScript* bomb = a.GetPtr<BombScript>()) actor.BombDidExplode(bomb);
    });
    actor.OnMessage("RecordChanges", [&actor](const engine::MessageArg& a) {
        if (auto* frame = a.GetPtr<SolutionPlaybackFrame>()) actor.RecordChanges(frame);
    });
    actor.OnMessage("Playback", [&actor](const engine::MessageArg& a) {
        if (const SolutionPlayback* entry = PlaybackEntry(a)) actor.Playback(*entry);
    });
}

// World rotation about z in [0, 360) degrees, the form recorded in solutions (a rolling body's
// angle grows without bound otherwise).
inline float ZRotation(const engine::Transform* t) {
    float a = std::fmod(t->eulerAngles().z, 360.0f);
    if (a < 0) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;
}

// The instant impulse an exploding bomb at `bombPos` gives a body at `pos`: bombForce along the
// line from the bomb, divided by the distance but never by less than 6 units; zero at the
// bomb's own position. `divisor` halves it for bombs (2).
engine::Vec2 BombImpulse(engine::Vec3 pos, engine::Vec3 bombPos, float divisor = 1.0f);
