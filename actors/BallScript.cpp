/*
 * Splits a ball's work between the physics step, which measures, damps and stops the body, and the
 * frame callbacks, which only turn its visible parts. FixedUpdate leaves what it measured in `vel`
 * and `speed`, and a later sand contact reads them as the motion before the hit. Coming to rest
 * leads to CheckBallInBasket, which reports to the ActorHost and then stays closed through
 * `inBasket`. Setup has to come before judging, recording and playback, because it supplies the
 * colour and the index they compare.
 */
#include "actors/BallScript.h"

#include <algorithm>

#include "actors/ActorHost.h"
#include "actors/ActorUtil.h"
#include "actors/BasketScript.h"
#include "actors/BombScript.h"
#include "actors/ColourSymbols.h"
#include "actors/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/EzLerp.h"
#include "support/EzMath.h"
#include "support/GameSettings.h"

using engine::Collision2D;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kStartMoving = 0.5f;  // a resting ball moves again above this speed
constexpr float kSlowSpeed = 2.0f;    // below it the ball loses kSlowDown per step
constexpr float kSlowDown = 0.01f;
constexpr float kStopSpeed = 0.01f;
constexpr float kBasketReach = 0.15f;  // around the rest point basketPos + (0, 0.67)
constexpr float kBasketRestHeight = 0.67f;
// Cosine of the angle between the directions before and after a sand contact; 0.7 is a turn of
// about 45 degrees.
constexpr float kGrazeAlignment = 0.7f;
constexpr float kGrazeLoss = 0.1f;
constexpr float kQuietImpact = 1.0f;
constexpr float kSquashImpact = 6.0f;
constexpr float kSquashGap = 0.3f;
constexpr float kImpactVolume = 0.01f;  // per unit of impact speed
constexpr float kRollVolume = 0.05f;    // per unit of the body's speed
}  // namespace

void BallScript::Awake() {
    FindParts();
    AnswerActorMessages(*this);
}

void BallScript::FindParts() {
    rigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
    engine::PhysicsWorld& world = gameObject()->scene()->physics();
    soilLayer = world.NameToLayer("soil");
    basketLayer = world.NameToLayer("basket_ball");
}

// Repeats FindParts, so the body and layer numbers are present whether or not Awake has already
// run. The roll loop starts at volume 0 and stays silent until OnCollisionStay2D follows a
// surface.
void BallScript::Setup(const BallItem& item, int itemIndex) {
    ballItem = item;
    index = itemIndex;
    if (shine && shine->material()) shine->material()->renderQueue = 2000;
    FindParts();
    switch (ballItem.ballColor) {
        case BallItem::BallColor::Yellow:
            currentMaterial = materialYellow;
            break;
        case BallItem::BallColor::Blue:
            currentMaterial = materialBlue;
            break;
        default:
            currentMaterial = materialGreen;
            break;
    }
    if (renderer) renderer->SetMaterial(currentMaterial);
    if (rollSource) rollSource->SetVolume(0);
    if (auto* badge = gameObject()->GetComponentInChildren<SymbolBadge>(true))
        badge->SetColour(ballItem.ballColor);
}

// ---- motion and judging ----

void BallScript::FixedUpdate() {
    if (!rigidbody) return;
    vel = rigidbody->velocity();
    speed = vel.Length();
    if (!isMoving) {
        if (speed <= kStartMoving) return;
        isMoving = true;
    }
    // A linear brake on top of the physics: from 2.0, with no other force, it takes about 200
    // steps to stop. The clamp at 0 keeps the last subtraction from reversing the ball.
    if (speed < kSlowSpeed) {
        speed = std::max(speed - kSlowDown, 0.0f);
        rigidbody->SetVelocity(vel.Normalized() * speed);
    }
    if (speed < kStopSpeed) {
        rigidbody->SetVelocity({});
        speed = 0;
        vel = {};
        isMoving = false;
        // Reached only on the change from moving to resting, so a ball lying still does not search
        // the baskets at every step.
        CheckBallInBasket();
    }
}

void BallScript::CheckBallInBasket() {
    if (inBasket) return;
    ActorHost* host = ActorHost::instance;
    const LevelData* level = host ? host->currentLevel() : nullptr;
    if (!level) return;
    const Vec2 here = engine::ToVec2(transform()->position());
    for (const BallItem& item : level->ballItems) {
        const Vec2 rest = item.basketPos + Vec2{0, kBasketRestHeight};
        if (engine::Distance(here, rest) < kBasketReach) {
            // Set before the host is called, so a call back into this method cannot report the
            // ball twice.
            inBasket = true;
            host->BallEnteredBasket(this, item, item.ballColor == ballItem.ballColor);
            return;
        }
    }
}

// ---- visual orientation ----

void BallScript::Update() {
    if (rotateObject) rotateObject->SetEulerAngles(ballAngle);
}

// The highlight is straightened after Update has turned rotateObject, so that turn does not show
// in it.
void BallScript::LateUpdate() {
    if (shineObject) shineObject->SetEulerAngles({});
}

// Squash narrows x and stretches y beneath rotateObject, so aiming the x axis at the contact makes
// the ball flatten against what it hit. Only the first contact point counts, and with none the
// previous angle stays.
void BallScript::TurnToContact(const Collision2D& c) {
    if (c.contacts.empty()) return;
    const Vec2 p = c.contacts.front().point;
    const Vec3 me = transform()->position();
    ballAngle = Vec3{0, 0, EzMath::GetAngle(p.x - me.x, p.y - me.y, false)};
}

// ---- collisions ----

void BallScript::OnCollisionEnter2D(const Collision2D& c) {
    engine::GameObject* other = HitObject(c);
    if (other && other->layer() == soilLayer) GrazeSand();
    TurnToContact(c);
    const float v = c.relativeVelocity.Length();
    if (v < kQuietImpact) return;
    if (v > kSquashImpact && engine::Time::time() > lastSquish + kSquashGap) {
        StartSequence("Squash", Squash(v));
        lastSquish = engine::Time::time();
    }
    HiliteBasketOf(c);
    if (GameSettings::soundOn) PlayImpact(c, v);
}

// A ball brushing sand nearly along its path keeps most of the speed it had before the
// contact; one that turns sharply keeps what the physics left it. Either way it loses 0.1.
void BallScript::GrazeSand() {
    if (!rigidbody) return;
    const Vec2 now = rigidbody->velocity();
    const float m = now.Length();
    float k = engine::Dot(vel.Normalized(), now.Normalized());
    if (k < kGrazeAlignment) k = 0;
    // Gives back the share k of the speed lost in the contact. With 10 before, 8 after and k =
    // 0.9, the result is 8 + 2 * 0.9 - 0.1 = 9.7; a sharp turn sets k to 0 and leaves 7.9.
    speed = std::max(m + (speed - m) * k - kGrazeLoss, 0.0f);
    rigidbody->SetVelocity(now.Normalized() * speed);
}

void BallScript::HiliteBasketOf(const Collision2D& c) {
    engine::GameObject* other = HitObject(c);
    if (!other || other->layer() != basketLayer) return;
    BasketScript* basket = other->GetComponentInParent<BasketScript>();
    if (basket && basket->ballItem.ballColor == ballItem.ballColor) basket->HiliteBasket();
}

// Returns a reference to one of the ball's own sets because PlayImpact compares addresses to tell
// whether the surface changed; a copy would never match. Unlisted surfaces, and a hit without an
// object, fall back to sand.
const ClipSet& BallScript::ImpactSetFor(const Collision2D& c) const {
    engine::GameObject* other = HitObject(c);
    switch (BallImpactSurface(other ? other->tag() : std::string())) {
        case Surface::Wood:
            return woodClips;
        case Surface::Wall:
            return wallClips;
        case Surface::Ball:
            return ballClips;
        default:
            return sandClips;
    }
}

void BallScript::PlayImpact(const Collision2D& c, float v) {
    if (!audioSource) return;
    const ClipSet& set = ImpactSetFor(c);
    // A sound of another set still playing is left alone: no clash of two surfaces.
    if (audioSource->isPlaying() && audioClips != &set) return;
    audioClips = &set;
    audioSource->SetVolume(v * kImpactVolume);
    engine::AudioClipPtr clip = PickOtherClip(set, audioSource->clip);
    if (!clip) return;
    audioSource->clip = clip;
    audioSource->Play();
}

// Unlike impacts, rolling has no fallback: a surface without a loop gives nullptr, which the
// callers turn into an empty clip.
const engine::AudioClipPtr* BallScript::LoopFor(const Collision2D& c) const {
    engine::GameObject* other = HitObject(c);
    switch (RollSurface(other ? other->tag() : std::string())) {
        case Surface::Wall:
            return &wallLoop;
        case Surface::Sand:
            return &sandLoop;
        case Surface::Wood:
            return &woodLoop;
        default:
            return nullptr;
    }
}

void BallScript::OnCollisionStay2D(const Collision2D& c) {
    if (GameSettings::soundOn && rollSource) {
        const engine::AudioClipPtr* loop = LoopFor(c);
        const engine::AudioClipPtr chosen = loop ? *loop : nullptr;
        // A fade begun by an earlier exit would go on lowering the volume that FollowRollLoop is
        // about to control.
        StopSequence("RollFade");
        FollowRollLoop(*rollSource, chosen, rigidbody ? rigidbody->velocity().Length() : 0.0f,
                       kRollVolume);
    }
    TurnToContact(c);
}

void BallScript::OnCollisionExit2D(const Collision2D& c) {
    if (!rollSource) return;
    const engine::AudioClipPtr* loop = LoopFor(c);
    const engine::AudioClipPtr chosen = loop ? *loop : nullptr;
    // Fades only when the surface left behind owns the current loop; leaving a wall while the sand
    // loop plays changes nothing.
    if (chosen == rollSource->clip) StartSequence("RollFade", RollFade(rollSource));
}

void BallScript::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || other->gameObject()->layer() != Layers::trigger) return;
    engine::GameObject* star = other->gameObject();
    // Two balls may reach the same star in one step; it is taken once.
    if (!star->activeSelf()) return;
    star->SetActive(false);
    if (ActorHost* host = ActorHost::instance) host->StarCollected(star);
}

// ---- squash ----

engine::Sequence BallScript::Squash(float impactSpeed) {
    // The depth grows with the cube of the impact: a speed of 20 is half of 40, so b = 0.1 * 0.125
    // = 0.0125, and 40 gives 0.1. Width starts at 1 - b and height at 1 + b.
    const float b =
        EzLerp::EaseInCubic(0, 0.1f, EzMath::ProgressInIntervall(impactSpeed, 0, 40), 1);
    float elapsed = 0;
    while (elapsed < 1) {
        const float w = EzLerp::EaseOutBounce(1 - b, 1, elapsed, 1);
        const float h = EzLerp::EaseOutBounce(1 + b, 1, elapsed, 1);
        if (scaleObject) scaleObject->SetLocalScale({w, h, 1});
        co_await engine::EndOfFrame();
        elapsed = std::min(1.0f, elapsed + engine::Time::fixedDeltaTime());
    }
    // The loop ends before drawing elapsed = 1, so the exact resting scale is set here.
    if (scaleObject) scaleObject->SetLocalScale({1, 1, 1});
}

// ---- messages ----

void BallScript::BombDidExplode(BombScript* bomb) {
    if (!rigidbody || !bomb) return;
    rigidbody->AddImpulse(BombImpulse(transform()->position(), bomb->transform()->position()));
}

// The ball is switched off before the host hears of it, so a second Pop from inside that call ends
// at the first check.
void BallScript::Pop() {
    if (!gameObject()->activeSelf()) return;
    const Vec3 at = transform()->position();
    if (rollSource) rollSource->Stop();
    gameObject()->SetActive(false);
    if (ActorHost* host = ActorHost::instance) host->BallPopped(this, at);
}

void BallScript::Pause() {
    // A second Pause must not save again: it would replace the stored motion with the zeros set
    // below.
    if (!rigidbody || paused) return;
    savedVelocity = rigidbody->velocity();
    savedAngularVelocity = rigidbody->angularVelocity();
    rigidbody->SetVelocity({});
    rigidbody->SetAngularVelocity(0);
    rigidbody->SetBodyType(engine::Rigidbody2D::BodyType::Kinematic);
    paused = true;
}

void BallScript::Resume() {
    if (!rigidbody) return;
    if (!paused) {
        engine::Log::Info("not paused");
        return;
    }
    rigidbody->SetBodyType(engine::Rigidbody2D::BodyType::Dynamic);
    rigidbody->SetVelocity(savedVelocity);
    rigidbody->SetAngularVelocity(savedAngularVelocity);
    rigidbody->WakeUp();
    paused = false;
    // FixedUpdate judges only when a moving ball stops. A step during the pause may already have
    // cleared isMoving, and a ball resumed at 0.5 or slower would not set it again.
    CheckBallInBasket();
}

// Distance is measured from the last recorded position, not the last call, so slow drift adds up:
// at 0.004 per call the third call records. Turning on the spot adds no entry.
void BallScript::RecordChanges(SolutionPlaybackFrame* frame) {
    const Vec3 pos = transform()->position();
    if (engine::Distance(pos, lastPos) < 0.01f) return;
    frame->pList.emplace_back(PlaybackItem::ball, index, engine::ToVec2(pos),
                              ZRotation(transform()), PlaybackAction::Default);
    lastPos = pos;
}

// Entries for other items and other balls are ignored. The position keeps the ball's present z, as
// recording stores only x and y.
void BallScript::Playback(const SolutionPlayback& entry) {
    if (entry.item != PlaybackItem::ball || entry.i != index) return;
    transform()->SetPosition(entry.ToVector3(transform()->position().z));
    transform()->SetEulerAngles(entry.ToEulerAngle());
}
