#include "actors/BombScript.h"

#include <algorithm>

#include "actors/ActorHost.h"
#include "actors/Layers.h"
#include "actors/ObstacleScript.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/EzLerp.h"
#include "support/EzRandom.h"
#include "support/GameSettings.h"

namespace {
constexpr float kArmKnock = 5.0f;
constexpr float kBlastKnock = 15.0f;
constexpr float kRestSpeed = 2.1f;  // armed and slower than this: explode; faster sliding: arm
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kDimRed{0.1f, 0, 0, 0.1f};
}  // namespace

void BombScript::Awake() {
    rigidBody = gameObject()->GetComponent<engine::Rigidbody2D>();
    soilLayer = gameObject()->scene()->physics().NameToLayer("soil");
    OnMessage("BombDidExplode", [this](const engine::MessageArg& a) {
        if (const BombScript* other = a.GetPtr<BombScript>()) FeelBlast(*other);
    });
}

// The chain goes off a step later, not inside the blast: the host is still sending that
// blast's message and cutting its crater.
void BombScript::FeelBlast(const BombScript& other) {
    if (&other == this || exploding) return;
    const engine::Vec3 d = transform()->position() - other.transform()->position();
    if (engine::Vec2{d.x, d.y}.Length() <= chainReach)
        chainLit = true;
    else
        blastCarried = true;
}

// A paused bomb holds its fuse: a frozen body has no speed, and an armed bomb must not go off
// because a menu covered the field or a finger touched it during a recording.
bool BombScript::frozen() const {
    const ObstacleScript* o = gameObject()->GetComponent<ObstacleScript>();
    return o && o->paused;
}

void BombScript::FixedUpdate() {
    if (exploding || !rigidBody || frozen()) return;
    if (chainLit) {
        ExplodeNow();
        return;
    }
    vel = rigidBody->velocity();
    speed = vel.Length();
    // The solver has had a step to take the push out; once slow, the bomb slides on its own.
    if (speed < kRestSpeed) blastCarried = false;
    if (speed < kRestSpeed && aboutToExplode) ExplodeNow();
}

void BombScript::Arm() {
    StartSequence("Blink", Blink());
    aboutToExplode = true;
}

void BombScript::OnCollisionEnter2D(const engine::Collision2D& c) {
    if (exploding) return;
    const float v = c.relativeVelocity.Length();
    if (v > kArmKnock && !aboutToExplode) Arm();
    if (v > kBlastKnock) ExplodeNow();
}

void BombScript::OnCollisionStay2D(const engine::Collision2D&) {
    if (!rigidBody || aboutToExplode || exploding || blastCarried) return;
    if (rigidBody->velocity().Length() > kRestSpeed) Arm();
}

void BombScript::ExplodeNow() {
    // Several contacts of one step may each ask; the bomb goes off once.
    if (exploding) return;
    ActorHost* host = ActorHost::instance;
    if (!host || !host->TriggerBombExplosion(this)) return;
    StopSequence("Blink");
    exploding = true;
    gameObject()->SetLayerRecursive(Layers::hidden);
    if (rigidBody) rigidBody->SetSimulated(false);
    aboutToExplode = false;
    if (GameSettings::soundOn && audioSource && !bombClips.empty()) {
        audioSource->clip =
            bombClips[EzRandom::Range(0, static_cast<int>(bombClips.size()), false)];
        audioSource->Play();
    }
}

void BombScript::RestoreFuse(bool armed, bool hasExploded) {
    exploding = hasExploded;
    if (armed && !aboutToExplode) Arm();
    if (!armed) {
        StopSequence("Blink");
        SetBlinkColor(kDimRed);
        aboutToExplode = false;
    }
}

void BombScript::SetBlinkColor(engine::Color c) {
    if (renderer && renderer->materials.size() > 1 && renderer->materials[1])
        renderer->materials[1]->SetColor("_EmissionColor", c);
}

// The period starts at 0.5 s and shrinks to 0.1 s within 2 s, most of it in the first half
// second; the bomb then keeps blinking at 0.1 s until it explodes.
engine::Sequence BombScript::Blink() {
    const float t0 = engine::Time::time();
    float p = 0;
    for (;;) {
        const float w = EzLerp::EaseOutCubic(0.5f, 0.1f, p, 2.0f);
        co_await engine::Seconds(w * 0.5f);
        SetBlinkColor(kRed);
        if (GameSettings::soundOn && audioSource && beepClip) audioSource->PlayOneShot(beepClip);
        co_await engine::Seconds(w * 0.5f);
        SetBlinkColor(kDimRed);
        p = std::min(2.0f, engine::Time::time() - t0);
    }
}
