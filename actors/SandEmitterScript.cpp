#include "actors/SandEmitterScript.h"

#include "actors/SplitterPart.h"
#include "support/EzLerp.h"
#include "support/EzMath.h"
#include "support/PoolSkill.h"

void SandEmitterScript::OnEnable() {
    Invoke([this] { Destroy(); }, 1.0f);
}

void SandEmitterScript::Init(int amount, float radius, engine::TexturePtr texture) {
    Invoke([this] { Destroy(); }, 1.0f);
    PoolSkill* pool = PoolSkill::current;
    if (!pool) return;
    for (int i = 0; i < amount; ++i) {
        engine::GameObject* grain = pool->GetPoolObject(1, transform()->position(), engine::Vec3{});
        if (!grain) return;  // the pool is spent and may not grow
        // Drawn in this order: angle, distance, depth, size, life time.
        const float a = SplitterRandom::Range(0, 360);
        const float dist = EzLerp::EaseOutQuad(1, radius, SplitterRandom::Range(0, 1), 1);
        const float z = SplitterRandom::Range(-4.5f, 4.5f) + 5;
        grain->transform()->SetParent(transform());
        grain->transform()->SetEulerAngles(engine::Vec3{0, 0, a});
        grain->transform()->SetLocalPosition(
            engine::Vec3{EzMath::Cos(a) * dist, EzMath::Sin(a) * dist, z});
        const float size = SplitterRandom::Range(0.2f, 1);
        const float lifeTime = SplitterRandom::Range(1, 2);
        if (auto* part = grain->GetComponent<SplitterPart>()) part->Init(size, lifeTime, texture);
    }
}

void SandEmitterScript::Destroy() {
    // Grains first: one still switched on under a switched-off emitter would not count as free
    // and would come back, frozen mid-flight, the next time this emitter is taken.
    for (engine::Transform* child : transform()->children()) {
        engine::GameObject* g = child->gameObject();
        if (g->activeSelf() && g->GetComponent<SplitterPart>()) g->SetActive(false);
    }
    gameObject()->SetActive(false);
}
