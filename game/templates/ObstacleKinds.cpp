/*
 * Keeps a table of fixed properties for each obstacle kind and applies them to an object built
 * from a template. PlaceObstacle finds the row through KindOf and sets depth, scale, mass and
 * texture tiling from it and the obstacle's length. A trapdoor takes a longer path: its root moves
 * to the hinge point and its door child carries length, rotation and joint.
 */
#include "game/templates/ObstacleKinds.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/templates/Tuning.h"
#include "support/EzRandom.h"

namespace {

using Scale = ObstacleScale;
using Clearing = ObstacleClearing;
using T = ObstacleType;

// One row per kind, in the enumeration's order.
constexpr ObstacleKind kKinds[] = {
    {T::Wall, 4, Scale::Length, 0, Clearing::None, 0, 0.0625f, false},
    {T::Box, 4, Scale::LengthSquare, Tuning::kBoxMassPerLength, Clearing::BoxHole, 0, 0, false},
    {T::IronBall, 2, Scale::Template, 0, Clearing::RoundHole, 2.4f, 0, false},
    {T::Board, 4, Scale::Length, 0, Clearing::BoxHole, 1.4f, 0.025f, true},
    // The door child carries the length and the tiling; the hinge gets its own small hole.
    {T::Trapdoor, 4, Scale::Template, 0, Clearing::BoxHole, 1.4f, 0.025f, true},
    {T::Peg, 4, Scale::Template, 0, Clearing::None, 0, 0, false},
    {T::CutHole, 4, Scale::Template, 0, Clearing::Line, 0, 0, false},
    {T::Bomb, 2, Scale::Template, 0, Clearing::RoundHole, 3.1f, 0, false},
    {T::Star, -0.2f, Scale::Template, 0, Clearing::None, 0, 0, false},
    {T::HeavyButton, 2.9f, Scale::Template, 0, Clearing::Line, 0, 0, false},
    {T::Logo_zan, 1.3f, Scale::Template, 0, Clearing::Polygon, 0, 0, false},
    {T::Logo_dor, 1.3f, Scale::Template, 0, Clearing::Polygon, 0, 0, false},
    // Spikes, switches and gates size their own parts from the length (their scripts' Setup),
    // so a gate's channel mark and a spike's teeth keep their shape at every length.
    {T::Spike, 4, Scale::Template, 0, Clearing::None, 0, 0, false},
    {T::Switch, -0.2f, Scale::Template, 0, Clearing::None, 0, 0, false},
    {T::Gate, 4, Scale::Template, 0, Clearing::None, 0, 0, false},
};
// This checks the number of rows, not their order. KindOf indexes by the enumeration's value, so a
// new kind needs its row at the same place in both lists.
static_assert(std::size(kKinds) == kObstacleTypeCount, "one row per obstacle kind");

// The repeat count grows with length so that the pattern keeps its size: a wall of length 16 shows
// 16 * 0.0625 = 1 repeat. Kinds without tiling return before the clone, and a random number is
// drawn only for rows that ask for an offset.
void SetTiling(engine::GameObject* obj, const ObstacleKind& kind, float length) {
    auto* r = obj->GetComponent<engine::MeshRenderer>();
    if (kind.tilingPerLength <= 0 || !r || !r->material()) return;
    // Each object tiles its own copy of the shared template material.
    r->SetMaterial(r->material()->Clone());
    r->material()->SetTextureScale(engine::Vec2{length * kind.tilingPerLength, 1});
    r->material()->SetTextureOffset(
        engine::Vec2{0, kind.randomTilingOffset ? EzRandom::Value(1) : 0.0f});
}

}  // namespace

// Gives null for a value outside the enumeration. Otherwise the pointer leads into the constant
// table and stays valid for the whole run.
const ObstacleKind* KindOf(ObstacleType type) {
    const auto i = static_cast<int>(type);
    if (i < 0 || i >= kObstacleTypeCount) return nullptr;
    return &kKinds[i];
}

// The record's position is the door's middle, and the hinge is half a length away along its
// rotation: at length 4 and rotation 0 it lies 2 to the right.
engine::Vec2 TrapdoorHinge(const Obstacle& o) {
    const float rad = o.rotation / engine::kRadToDegLevelRecords;
    return o.pos + engine::Vec2{std::cos(rad), std::sin(rad)} * (o.length * 0.5f);
}

void PlaceObstacle(engine::GameObject* obj, const Obstacle& o) {
    const ObstacleKind* kind = KindOf(o.type);
    if (!obj || !kind) return;
    engine::Transform* t = obj->transform();
    const engine::Vec3 at = t->position();
    if (at.z != kind->depth) t->SetPosition(engine::Vec3{at.x, at.y, kind->depth});
    if (kind->scale == ObstacleScale::Length) t->SetLocalScale(engine::Vec3{o.length, 1, 1});
    if (kind->scale == ObstacleScale::LengthSquare)
        t->SetLocalScale(engine::Vec3{o.length, o.length, 9});
    // Mass follows the length, not the area, so a box twice as long weighs twice as much. Rows
    // with 0 keep the template's mass.
    if (kind->massPerLength > 0)
        if (auto* rb = obj->GetComponent<engine::Rigidbody2D>())
            rb->SetMass(o.length * kind->massPerLength);
    if (o.type == ObstacleType::Board || o.type == ObstacleType::Wall) {
        // The dark rim reaches the same 0.15 past both ends at every length.
        if (engine::Transform* edge = t->Find("Edge")) {
            // The edge is scaled along with its parent, so at length 6 the factor 1.05 gives 6.3,
            // which is 0.15 extra at each end. The x scale is replaced, not multiplied, so placing
            // again does not add up. The lower bound of 0.5 avoids dividing by zero.
            const engine::Vec3 sc = edge->localScale();
            edge->SetLocalScale(engine::Vec3{1 + 0.3f / std::max(o.length, 0.5f), sc.y, sc.z});
        }
    }
    if (o.type != ObstacleType::Trapdoor) {
        SetTiling(obj, *kind, o.length);
        return;
    }
    const engine::Vec2 hinge = TrapdoorHinge(o);
    // The root goes to the hinge, and the door's zero local position below puts its origin there
    // too.
    t->SetPosition(engine::Vec3{hinge.x, hinge.y, kind->depth});
    if (t->childCount() == 0) return;
    engine::GameObject* door = t->GetChild(0)->gameObject();
    door->transform()->SetLocalScale(engine::Vec3{o.length, 1, 1});
    door->transform()->SetEulerAngles(engine::Vec3{0, 0, o.rotation});
    door->transform()->SetLocalPosition(engine::Vec3{});
    SetTiling(door, *kind, o.length);
    // Undoes the door's stretch: at length 5 the cap's 0.2 comes out as 1 again.
    if (engine::Transform* cap = door->transform()->Find("Hinge Cap"))
        cap->SetLocalScale(engine::Vec3{1 / std::max(o.length, 0.1f), 1, 1});
    // The joint keeps its own copy of the hinge point, so it has to be moved along with the root.
    if (auto* joint = door->GetComponent<engine::HingeJoint2D>()) joint->SetConnectedAnchor(hinge);
}
