/*
 * Makes a basket glow briefly when HiliteBasket is called. Start keeps the emission the material
 * came with, and Glow blends from it to dstColor and back towards it, so Start has to read it
 * before the first glow.
 */
#include "actors/BasketScript.h"

#include <algorithm>

#include "actors/ColourSymbols.h"
#include "engine/core/Time.h"
#include "support/EzLerp.h"

namespace {
// Longer than rise and fall together (0.38 s), so one glow normally runs out before the next.
constexpr float kGate = 0.5f;
constexpr float kRise = 0.08f;
constexpr float kFall = 0.3f;
const char* const kEmission = "_EmissionColor";
}  // namespace

void BasketScript::Setup(const BallItem& item, int itemIndex) {
    ballItem = item;
    index = itemIndex;
    if (auto* badge = gameObject()->GetComponentInChildren<SymbolBadge>(true))
        badge->SetColour(item.ballColor);
}

void BasketScript::Start() {
    engine::MaterialPtr m = rend ? rend->material() : nullptr;
    srcColor = m ? m->GetColor(kEmission, engine::Color{0, 0, 0, 1}) : engine::Color{0, 0, 0, 1};
}

void BasketScript::HiliteBasket() {
    // After a hit at 10.0, one at 10.4 is dropped without extending the wait; one at 10.5 is
    // accepted.
    if (engine::Time::time() < lastHit + kGate) return;
    lastHit = engine::Time::time();
    StartSequence("Glow", Glow());
}

engine::MaterialPtr BasketScript::GlowMaterial() {
    if (!rend || !rend->material()) return nullptr;
    // True at the first glow, and again if the renderer was given another material since;
    // otherwise the copy is reused.
    if (rend->material() != ownMaterial_) {
        ownMaterial_ = rend->material()->Clone();
        rend->SetMaterial(ownMaterial_);
    }
    return ownMaterial_;
}

engine::Sequence BasketScript::Glow() {
    engine::MaterialPtr m = GlowMaterial();
    if (!m) co_return;
    float elapsed = 0;
    while (elapsed < kRise) {
        m->SetColor(kEmission, EzLerp::LinearTween(srcColor, dstColor, elapsed, kRise));
        co_await engine::EndOfFrame();
        elapsed = std::min(kRise, elapsed + engine::Time::deltaTime());
    }
    elapsed = 0;
    while (elapsed < kFall) {
        m->SetColor(kEmission, EzLerp::LinearTween(dstColor, srcColor, elapsed, kFall));
        co_await engine::EndOfFrame();
        elapsed = std::min(kFall, elapsed + engine::Time::deltaTime());
    }
}
