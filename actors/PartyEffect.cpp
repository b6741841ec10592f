/*
 * Each time the object is enabled, one sequence places the children from the elapsed time alone,
 * not from their last positions, so enabling it again replays the burst from the centre.
 */
#include "actors/PartyEffect.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "support/EzLerp.h"

void PartyEffect::OnEnable() {
    StartSequence("Burst", Burst());
}

engine::Sequence PartyEffect::Burst() {
    float elapsed = 0;
    while (elapsed < lifeTime) {
        const float out = EzLerp::EaseOutCubic(0.0f, distance, elapsed, lifeTime);
        const float s = EzLerp::EaseInCubic(startScale, 0.0f, elapsed, lifeTime);
        const auto& kids = transform()->children();
        // Children beyond the list of directions are left untouched.
        for (size_t i = 0; i < kids.size() && i < directions.size(); ++i) {
            const float z = kids[i]->localPosition().z;
            kids[i]->SetLocalPosition({directions[i].x * out, directions[i].y * out, z});
            kids[i]->SetLocalScale({s, s, s});
        }
        co_await engine::EndOfFrame();
        // The clamp lands exactly on lifeTime and ends the loop: 1.45 + 0.1 becomes 1.5.
        elapsed = std::min(lifeTime, elapsed + engine::Time::deltaTime());
    }
    gameObject()->SetActive(false);
}
