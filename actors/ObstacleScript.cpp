/*
 * Collision callbacks choose sounds by the tag of the object hit: one source plays single impacts,
 * the other a rolling loop that fades on leaving. The message handlers push, pause, record or
 * replay the obstacle. Setup must run before them, since it stores the index that recordings are
 * matched by and finds the body that pausing and bomb pushes need.
 */
#include "actors/ObstacleScript.h"

#include <algorithm>

#include "actors/ActorUtil.h"
#include "actors/BombScript.h"
#include "engine/core/Log.h"
#include "support/GameSettings.h"

using engine::Collision2D;

namespace {
constexpr float kQuietImpact = 1.0f;
constexpr float kImpactVolume = 0.02f;  // per unit of impact speed: twice a ball's
constexpr float kRollVolume = 0.05f;
}  // namespace

void ObstacleScript::Awake() {
    AnswerActorMessages(*this);
}

void ObstacleScript::Setup(const Obstacle& o, int obstacleIndex) {
    obstacle = o;
    index = obstacleIndex;
    // The rolling source starts silent; contact raises its volume later.
    if (rollSource) rollSource->SetVolume(0);
    rigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
}

// ---- sounds ----

const ClipSet* ObstacleScript::ImpactSetFor(const Collision2D& c) const {
    engine::GameObject* other = HitObject(c);
    switch (ObstacleImpactSurface(other ? other->tag() : std::string())) {
        case Surface::Sand:
            return &sandClips;
        case Surface::Wood:
            return &woodClips;
        case Surface::Wall:
            return &wallClips;
        default:
            return nullptr;
    }
}

engine::AudioClipPtr ObstacleScript::LoopFor(const Collision2D& c) const {
    engine::GameObject* other = HitObject(c);
    switch (RollSurface(other ? other->tag() : std::string())) {
        case Surface::Wall:
            return wallLoop;
        case Surface::Sand:
            return sandLoop;
        case Surface::Wood:
            return woodLoop;
        default:
            return nullptr;
    }
}

void ObstacleScript::OnCollisionEnter2D(const Collision2D& c) {
    if (!audioSource || !GameSettings::soundOn) return;
    const float v = c.relativeVelocity.Length();
    if (v < kQuietImpact) return;
    const ClipSet* set = ImpactSetFor(c);
    if (!set || set->empty()) return;
    // A hit on another surface is dropped while a clip still plays, but a hit on the same surface
    // cuts in with a new clip.
    if (audioSource->isPlaying() && audioClips != set) return;
    audioClips = set;
    audioSource->clip = PickOtherClip(*set, audioSource->clip);
    // An impact at speed 10 plays at volume 0.2.
    audioSource->SetVolume(v * kImpactVolume);
    audioSource->Play();
}

void ObstacleScript::OnCollisionStay2D(const Collision2D& c) {
    if (!rollSource || !GameSettings::soundOn) return;
    const engine::AudioClipPtr chosen = LoopFor(c);
    // A fade left over from an earlier contact would keep working on the same source, so it ends
    // before the loop is set again.
    StopSequence("RollFade");
    FollowRollLoop(*rollSource, chosen, rigidbody ? rigidbody->velocity().Length() : 0.0f,
                   kRollVolume);
}

void ObstacleScript::OnCollisionExit2D(const Collision2D& c) {
    if (!rollSource) return;
    // Only leaving the surface whose loop is on the source starts the fade; parting from another
    // surface leaves the rolling sound alone.
    if (LoopFor(c) == rollSource->clip) StartSequence("RollFade", RollFade(rollSource));
}

// ---- messages ----

void ObstacleScript::BombDidExplode(BombScript* bomb) {
    if (!bomb || bomb->gameObject() == gameObject() || !rigidbody) return;
    const float divisor = obstacle.type == ObstacleType::Bomb ? 2.0f : 1.0f;
    rigidbody->AddImpulse(
        BombImpulse(transform()->position(), bomb->transform()->position(), divisor));
}

void ObstacleScript::Freeze(engine::Rigidbody2D* body) {
    // Both velocities are saved before they are zeroed, as Thaw has no other record of the motion.
    savedVelocity = body->velocity();
    savedAngularVelocity = body->angularVelocity();
    body->SetVelocity({});
    body->SetAngularVelocity(0);
    body->SetBodyType(engine::Rigidbody2D::BodyType::Kinematic);
    paused = true;
}

void ObstacleScript::Thaw(engine::Rigidbody2D* body) {
    body->SetBodyType(engine::Rigidbody2D::BodyType::Dynamic);
    body->SetVelocity(savedVelocity);
    body->SetAngularVelocity(savedAngularVelocity);
    body->WakeUp();
    paused = false;
}

void ObstacleScript::Pause() {
    // A second Pause would save the zeroed velocities over the real ones, so a paused obstacle is
    // left as it is.
    if (!rigidbody || paused) return;
    Freeze(rigidbody);
}

void ObstacleScript::Resume() {
    if (!rigidbody) return;
    if (!paused) {
        engine::Log::Info("not paused");
        return;
    }
    Thaw(rigidbody);
}

void ObstacleScript::RecordChanges(SolutionPlaybackFrame* frame) {
    if (obstacle.type == ObstacleType::Trapdoor) return;
    const engine::Vec3 pos = transform()->position();
    // The distance is measured from the last recorded position, not from the last frame, so slow
    // drift adds up: at 0.004 a frame, the third frame records 0.012.
    if (engine::Distance(pos, lastPos) < 0.01f) return;
    frame->pList.emplace_back(PlaybackItem::obstacle, index, engine::ToVec2(pos),
                              ZRotation(transform()), PlaybackAction::Default);
    lastPos = pos;
}

void ObstacleScript::Playback(const SolutionPlayback& entry) {
    if (obstacle.type == ObstacleType::Trapdoor) return;
    if (entry.item != PlaybackItem::obstacle || entry.i != index) return;
    // The recording holds only a flat position, so the obstacle keeps its present depth.
    transform()->SetPosition(entry.ToVector3(transform()->position().z));
    transform()->SetEulerAngles(entry.ToEulerAngle());
}
