/*
 * Builds, marks and runs the spikes, switches and gates. Setup gives each one its size or channel
 * look from its Obstacle record. After that, contacts drive the spikes, while a switch polls its
 * plate every physics step and, once pressed, opens the sibling gates of its channel. Pressed and
 * open are read from the active flags of caps and bars, with no separate field that could disagree
 * with them after those flags are put back.
 */
#include "actors/LinkedObstacles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "actors/ActorHost.h"
#include "actors/ActorUtil.h"
#include "actors/BallScript.h"
#include "actors/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Primitives.h"
#include "support/EzLerp.h"
#include "support/GameSettings.h"

using engine::Vec2;
using engine::Vec3;

namespace LinkedObstacles {

// C++ keeps the sign in %, hence the added kChannelCount: height -1 gives -1 % 2 = -1, then 1, so
// channel 1. Height 2.6 rounds to 3 and is channel 1 too.
int ChannelOf(const Obstacle& o) {
    const int c = static_cast<int>(std::lround(o.height));
    return ((c % kChannelCount) + kChannelCount) % kChannelCount;
}

engine::Color ChannelColor(int channel) {
    // Far from the balls' green, yellow and blue, and from each other for every colour vision.
    static const engine::Color kColors[kChannelCount] = {engine::Color::FromBytes(214, 72, 168),
                                                         engine::Color::FromBytes(240, 120, 30)};
    return kColors[((channel % kChannelCount) + kChannelCount) % kChannelCount];
}

// Raising kChannelCount needs a new entry here and in ChannelColor; a missing one would be
// value-initialised, here to Circle.
ColourSymbol ChannelSymbol(int channel) {
    static const ColourSymbol kShapes[kChannelCount] = {ColourSymbol::Diamond, ColourSymbol::Star};
    return kShapes[((channel % kChannelCount) + kChannelCount) % kChannelCount];
}

// Walks the whole tree, root included, with its own stack. No active flag is tested, so a part
// that is switched off can be marked as well.
void ShowChannel(engine::GameObject* root, int channel) {
    std::vector<engine::Transform*> todo{root->transform()};
    while (!todo.empty()) {
        engine::Transform* t = todo.back();
        todo.pop_back();
        for (engine::Transform* c : t->children()) todo.push_back(c);
        auto* r = t->gameObject()->GetComponent<engine::MeshRenderer>();
        if (!r || !r->material()) continue;
        const std::string& name = t->gameObject()->name();
        if (name != "Mark" && name != "Tint") continue;
        // The template's material is shared by every copy; each part gets its own.
        r->SetMaterial(r->material()->Clone());
        if (name == "Mark")
            r->material()->SetTexture("_MainTex", ColourSymbols::Texture(ChannelSymbol(channel)));
        else if (name == "Tint")
            r->material()->SetColor("_Color", ChannelColor(channel));
    }
}

// Sizes are cached to a tenth of a unit, so lengths 3.01 and 3.04 share the mesh built for
// whichever came first. Callers must not alter the result, as other strips may be drawing it.
engine::MeshPtr SpikeStripMesh(float length, float depth) {
    static std::map<std::pair<int, int>, engine::MeshPtr> cache;
    const std::pair<int, int> key{static_cast<int>(std::lround(length * 10)),
                                  static_cast<int>(std::lround(depth * 10))};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const float L = std::max(length, kSpikeTooth);
    // Whole teeth are stretched or squeezed to fill the length: 3.4 gives 3 teeth, each about 1.13
    // wide.
    const int teeth = std::max(1, static_cast<int>(std::lround(L / kSpikeTooth)));
    const float w = L / static_cast<float>(teeth), b = kSpikeBase / 2, h = kSpikeHeight;
    std::vector<std::vector<Vec2>> parts{{{-L / 2, -b}, {L / 2, -b}, {L / 2, b}, {-L / 2, b}}};
    for (int i = 0; i < teeth; ++i) {
        const float x0 = -L / 2 + static_cast<float>(i) * w, x1 = x0 + w, xm = x0 + w / 2;
        parts.push_back({{x0, b}, {x1, b}, {xm, b + h}});
        // The lower teeth run from right to left so that their corners turn counter-clockwise like
        // the upper ones.
        parts.push_back({{x1, -b}, {x0, -b}, {xm, -b - h}});
    }
    engine::MeshPtr mesh = engine::Primitives::Parts(parts, -depth / 2, depth / 2);
    cache[key] = mesh;
    return mesh;
}

}  // namespace LinkedObstacles

using namespace LinkedObstacles;

namespace {

void PlayOnce(engine::AudioSource* source, const engine::AudioClipPtr& clip, float volume) {
    if (!source || !clip || !GameSettings::soundOn) return;
    source->clip = clip;
    source->SetVolume(volume);
    source->Play();
}

}  // namespace

// ---- spike ----

void SpikeScript::Setup(const Obstacle& o, int obstacleIndex) {
    ObstacleScript::Setup(o, obstacleIndex);
    // The collider stops short of the tips: a ball popping a hair before it would visibly touch
    // reads as a cheat, one that touches and pops reads as sharp.
    if (auto* c = gameObject()->GetComponent<engine::BoxCollider2D>())
        c->SetSize(Vec2{std::max(o.length, kSpikeTooth), kSpikeBase + 1.4f * kSpikeHeight});
    // Tip to tip the drawn teeth measure 0.8 + 2 × 0.7 = 2.2 against the collider's 1.78, so they
    // stand 0.21 proud of it on each side.
    if (teeth) teeth->mesh = SpikeStripMesh(o.length);
    if (edge) edge->mesh = SpikeStripMesh(o.length + 0.35f);
}

void SpikeScript::OnCollisionEnter2D(const engine::Collision2D& c) {
    engine::GameObject* other = c.rigidbody ? c.rigidbody->gameObject() : HitObject(c);
    if (!other) return;
    if (auto* ball = other->GetComponent<BallScript>()) PopBall(ball);
}

void SpikeScript::PopBall(BallScript* ball) {
    // One ball can touch a strip through several contacts; once it is switched off, later ones
    // neither pop it nor play the sound again. A ball in the basket is spared.
    if (!ball || !ball->gameObject()->activeSelf() || ball->inBasket) return;
    PlayOnce(popSource, popClip, 0.8f);
    ball->Pop();
}

// ---- switch ----

void SwitchScript::Setup(const Obstacle& o, int obstacleIndex) {
    ObstacleScript::Setup(o, obstacleIndex);
    ShowChannel(gameObject(), ChannelOf(o));
    if (capUp) capUp->SetActive(true);
    if (capDown) capDown->SetActive(false);
}

bool SwitchScript::pressed() const {
    return capDown && capDown->activeSelf();
}

bool SwitchScript::SomethingOnThePlate() const {
    const Vec2 at = engine::ToVec2(transform()->position());
    const engine::LayerMask mask = (1u << Layers::ball) | (1u << Layers::obstacle);
    for (engine::Collider2D* c :
         gameObject()->scene()->physics().OverlapCircleAll(at, kSwitchRadius, mask)) {
        // Only what moves presses: the fixed walls and spikes beside a plate never do, and a
        // paused body (a hint being shown) waits for the recorded press instead.
        engine::Rigidbody2D* rb = c->attachedRigidbody();
        if (!rb || rb->bodyType() != engine::Rigidbody2D::BodyType::Dynamic) continue;
        if (!rb->gameObject()->activeInHierarchy()) continue;
        return true;
    }
    return false;
}

void SwitchScript::FixedUpdate() {
    // The flag is tested first, so a pressed switch costs no overlap query.
    if (pressed() || !SomethingOnThePlate()) return;
    Press();
}

bool SwitchScript::Press() {
    if (pressed()) return false;
    // The caps change before any gate or the host is called, so a nested call to Press finds the
    // switch pressed and returns false.
    if (capUp) capUp->SetActive(false);
    if (capDown) capDown->SetActive(true);
    PlayOnce(clickSource, clickClip, 0.7f);
    const int channel = ChannelOf(obstacle);
    // Gates are searched only among the children of the switch's own parent, so a switch and its
    // gates must share one. The host is told last, when they are already open.
    if (engine::Transform* parent = transform()->parent())
        for (engine::Transform* sibling : parent->children())
            if (auto* gate = sibling->gameObject()->GetComponent<GateScript>())
                if (ChannelOf(gate->obstacle) == channel) gate->Open();
    if (ActorHost* host = ActorHost::instance) host->SwitchPressed(this);
    return true;
}

// ---- gate ----

void GateScript::Setup(const Obstacle& o, int obstacleIndex) {
    ObstacleScript::Setup(o, obstacleIndex);
    ShowChannel(gameObject(), ChannelOf(o));
    // Slide applies the same minimum of 1 to the length, so the moving bars start at the size of
    // the closed ones.
    const float L = std::max(o.length, 1.0f);
    for (engine::GameObject* part : {bars, slide}) {
        if (!part) continue;
        part->transform()->SetLocalPosition(Vec3{});
        part->transform()->SetLocalScale(Vec3{L, 1, 1});
    }
    if (bars) bars->SetActive(true);
    if (slide) slide->SetActive(false);
    // The post and its channel mark stand at the first end, where the bars slide to.
    if (engine::Transform* post = transform()->Find("Post"))
        post->SetLocalPosition(Vec3{-L / 2, 0, post->localPosition().z});
}

bool GateScript::open() const {
    return bars && !bars->activeSelf();
}

void GateScript::Open() {
    if (!bars || open()) return;
    // The way is free at once, as the bars carry the collider; the slide that follows is only for
    // show.
    bars->SetActive(false);
    PlayOnce(openSource, openClip, 0.7f);
    if (slide) {
        slide->SetActive(true);
        StartSequence("Slide", Slide());
    }
}

engine::Sequence GateScript::Slide() {
    const float L = std::max(obstacle.length, 1.0f);
    float elapsed = 0;
    // The loop also ends if something else switches the slide off midway.
    while (elapsed < kGateSlideSeconds && slide->activeSelf()) {
        const float k = EzLerp::EaseInCubic(1.0f, 0.0f, elapsed, kGateSlideSeconds);
        slide->transform()->SetLocalScale(Vec3{L * k, 1, 1});
        // Moving the centre as the length shrinks keeps the first end fixed at -L/2: with L = 4
        // and k = 0.5 the bars are 2 long, centred on -1, and reach from -2 to 0.
        slide->transform()->SetLocalPosition(Vec3{-L / 2 * (1 - k), 0, 0});
        co_await engine::EndOfFrame();
        elapsed = std::min(kGateSlideSeconds, elapsed + engine::Time::deltaTime());
    }
    slide->SetActive(false);
}
