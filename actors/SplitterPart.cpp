/*
 * Runs one grain through two independent timers: enabling it schedules the switch-off, while Init
 * clears old motion and starts the per-frame shrink. The grain therefore goes off after its second
 * even when lifeTime is longer. Click pitches come from one generator that all grains share.
 */
#include "actors/SplitterPart.h"

#include <algorithm>
#include <random>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "support/EzLerp.h"
#include "support/GameSettings.h"

namespace {
std::mt19937& Generator() {
    static std::mt19937 g(SplitterRandom::kSeed);
    return g;
}
}  // namespace

float SplitterRandom::Range(float lo, float hi) {
    // Spelled out rather than a std distribution, whose draws differ between libraries.
    const double u = static_cast<double>(Generator()()) / 4294967295.0;
    // A draw spans 0 to 4294967295, so u runs from 0 to 1 with both ends possible. Range(0.5, 1.2)
    // with u = 0.5 gives 0.85.
    return static_cast<float>(lo + (hi - lo) * u);
}

void SplitterRandom::Reset(uint32_t seed) {
    Generator().seed(seed);
}

void SplitterPart::OnEnable() {
    Invoke([this] { Destroy(); }, 1.0f);
}

void SplitterPart::Init(float startSize, float life, engine::TexturePtr texture) {
    if (texture && renderer && renderer->material())
        renderer->material()->SetTexture("_MainTex", texture);
    size = startSize;
    lifeTime = life;
    // A pooled grain must not carry the speed of its previous flight into this one.
    if (auto* body = gameObject()->GetComponent<engine::Particle2D>()) {
        body->SetVelocity(engine::Vec2{0, 0});
        body->SetAngularVelocity(0);
    }
    StartSequence("Shrink", Shrink());
}

void SplitterPart::Destroy() {
    gameObject()->SetActive(false);
}

void SplitterPart::OnCollisionEnter2D(const engine::Collision2D& c) {
    // A silent hit returns before Range, so it takes no number from the shared sequence.
    if (c.relativeVelocity.Length() < kClickSpeed || !GameSettings::soundOn || !audioSource) return;
    audioSource->SetPitch(SplitterRandom::Range(0.5f, 1.2f));
    audioSource->Play();
}

engine::Sequence SplitterPart::Shrink() {
    float elapsed = 0;
    // A lifeTime of 0 or less skips the loop and leaves the scale untouched.
    while (elapsed < lifeTime) {
        const float s = EzLerp::EaseInCubic(size, 0.00001f, elapsed, lifeTime);
        transform()->SetLocalScale(engine::Vec3{s, s, s});
        co_await engine::EndOfFrame();
        elapsed = std::min(lifeTime, elapsed + engine::Time::deltaTime());
    }
}
