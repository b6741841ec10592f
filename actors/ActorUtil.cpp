/*
 * Works out a blast's push in three dimensions, then drops z, so depth between the two weakens it.
 */
#include "actors/ActorUtil.h"

#include <algorithm>

#include "records/GameGlobals.h"

engine::Vec2 BombImpulse(engine::Vec3 pos, engine::Vec3 bombPos, float divisor) {
    const engine::Vec3 d = pos - bombPos;
    const float r = std::max(d.Length(), 6.0f);
    const engine::Vec3 push = d.Normalized() * (GameGlobals::bombForce / (r * divisor));
    return {push.x, push.y};
}
