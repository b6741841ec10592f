/*
 * Fits a bar-shaped obstacle to its length and radius and ties it to one title button by index.
 * Awake has to find the parts before Setup sizes and tints them, and Setup stores the index that
 * Update passes to the host. While there is no host, Setup leaves the parts' materials as they are
 * and Update does nothing.
 */
#include "actors/HeavyButtonScript.h"

#include "engine/render/Render.h"

namespace {
engine::GameObject* ChildNamed(engine::GameObject* root, const char* name) {
    if (engine::Transform* t = root->transform()->Find(name)) return t->gameObject();
    return nullptr;
}

// Each bar gets its own material: the template's is shared by every copy.
void Tint(engine::GameObject* part, engine::Color c) {
    if (!part) return;
    auto* r = part->GetComponent<engine::MeshRenderer>();
    if (!r || !r->material()) return;
    auto own = std::make_shared<engine::Material>(*r->material());
    own->SetColor("_Color", c);
    r->SetMaterial(own);
}
}  // namespace

void HeavyButtonScript::Awake() {
    ObstacleScript::Awake();
    // A part already set by the template is kept; otherwise it is looked up by child name. One
    // that is not found stays null, and Setup skips it.
    if (!leftCylinder) leftCylinder = ChildNamed(gameObject(), "leftCylinder");
    if (!rightCylinder) rightCylinder = ChildNamed(gameObject(), "rightCylinder");
    if (!midCube) midCube = ChildNamed(gameObject(), "midCube");
}

void HeavyButtonScript::Setup(const Obstacle& o, int index) {
    buttonIndex = index;
    ObstacleScript::Setup(o, index);
    const float L = o.length, r = o.radius;
    if (leftCylinder) {
        engine::Transform* t = leftCylinder->transform();
        t->SetLocalPosition(engine::Vec3{-L / 2, 0, 0});
        t->SetLocalScale(engine::Vec3{2 * r, t->localScale().y, 2 * r});
    }
    if (rightCylinder) {
        engine::Transform* t = rightCylinder->transform();
        t->SetLocalPosition(engine::Vec3{L / 2, 0, 0});
        t->SetLocalScale(engine::Vec3{2 * r, t->localScale().y, 2 * r});
    }
    if (midCube) {
        engine::Transform* t = midCube->transform();
        t->SetLocalPosition(engine::Vec3{});
        t->SetLocalScale(engine::Vec3{L, 2 * r, t->localScale().z});
    }
    // The body's shape follows the parts it shows.
    if (auto* bar = gameObject()->GetComponent<engine::BoxCollider2D>())
        bar->SetSize(engine::Vec2{L, 2 * r});
    // The first circle collider goes to the left end and the second to the right: with length 6
    // and radius 1 their centres lie at -3 and 3, so the whole body is 8 across.
    float side = -1;
    for (auto* end : gameObject()->GetComponents<engine::CircleCollider2D>()) {
        end->SetRadius(r);
        end->SetOffset(engine::Vec2{side * L / 2, 0});
        side = -side;
    }
    if (!HeavyButtonHost::instance) return;
    const engine::Color b = HeavyButtonHost::instance->GetButtonColor(index);
    const engine::Color c = TintFor(b);
    for (engine::GameObject* part : {leftCylinder, rightCylinder, midCube}) Tint(part, c);
}

void HeavyButtonScript::Update() {
    if (HeavyButtonHost::instance)
        HeavyButtonHost::instance->UpdateButton(gameObject(), buttonIndex);
}
