/*
 * Names the layers from one table, then switches collisions pair by pair, mostly by giving a layer
 * the full list of partners it may meet.
 */
#include "actors/Layers.h"

#include "engine/physics/Physics.h"

namespace Layers {
namespace {
struct Named {
    int layer;
    const char* name;
};
constexpr Named kNames[] = {
    {Default, "Default"},     {UI, "UI"},         {soil, "soil"},
    {ball, "ball"},           {basket, "basket"}, {basket_ball, "basket_ball"},
    {obstacle, "obstacle"},   {hidden, "hidden"}, {trigger, "trigger"},
    {particles, "particles"},
};

// Writes the layer's setting against all layers, not just the listed ones: a partner is switched
// on even if an earlier call had switched that pair off, so the order of calls matters for shared
// pairs.
void CollideOnlyWith(engine::PhysicsWorld& world, int layer, std::initializer_list<int> partners) {
    for (int other = 0; other < engine::kLayerCount; ++other) {
        bool keep = false;
        for (int p : partners) keep = keep || p == other;
        world.IgnoreLayerCollision(layer, other, !keep);
    }
}
}  // namespace

void SetupLayers(engine::PhysicsWorld& world) {
    for (const Named& n : kNames) world.SetLayerName(n.layer, n.name);
    CollideOnlyWith(world, hidden, {});
    CollideOnlyWith(world, UI, {});
    CollideOnlyWith(world, trigger, {ball});
    CollideOnlyWith(world, particles, {soil, Default});
    world.IgnoreLayerCollision(ball, basket, true);
}
}  // namespace Layers
