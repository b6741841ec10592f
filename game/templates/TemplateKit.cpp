/*
 * Assembles scene objects from parts for the template builders. A builder starts with Child, hangs
 * bodies, meshes and sounds on the result, and keeps the returned pointers to adjust them further.
 * Nothing is cached here: materials are made anew on each call, while meshes come from the caller
 * and may be shared.
 */
#include "game/templates/TemplateKit.h"

#include "support/Assets.h"

namespace TemplateKit {

engine::GameObject* Child(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                          engine::Vec3 localPos) {
    // A null parent has no transform to ask for, so it is tested first; localPos is then relative
    // to the scene itself.
    engine::GameObject* obj = s.CreateObject(name, parent ? parent->transform() : nullptr);
    obj->transform()->SetLocalPosition(localPos);
    return obj;
}

engine::MaterialPtr Lit(const std::string& name, engine::Color color, const std::string& texture) {
    auto m = std::make_shared<engine::Material>(name, engine::ShaderKind::Lit);
    m->SetColor("_Color", color);
    m->SetColor("_EmissionColor", engine::Color{0, 0, 0, 1});
    // Without a texture name, _MainTex is left unset and the asset lookup is skipped.
    if (!texture.empty()) m->SetTexture("_MainTex", Assets::Texture(texture));
    return m;
}

engine::MaterialPtr Glow(const std::string& name, engine::Color color, const std::string& texture) {
    auto m = std::make_shared<engine::Material>(name, engine::ShaderKind::Additive);
    m->SetColor("_Color", color);
    m->SetTexture("_MainTex", Assets::Texture(texture));
    m->transparent = true;
    m->renderQueue = 3000;
    return m;
}

engine::MaterialPtr Decal(const std::string& name, engine::TexturePtr texture) {
    auto m = std::make_shared<engine::Material>(name, engine::ShaderKind::Unlit);
    m->SetColor("_Color", engine::Color{1, 1, 1, 1});
    m->SetTexture("_MainTex", std::move(texture));
    m->transparent = true;
    // Above Glow's 3000, so a mark is drawn after the glows rather than under them.
    m->renderQueue = 3100;
    return m;
}

engine::MeshRenderer* AddMesh(engine::GameObject* obj, engine::MeshPtr mesh,
                              engine::MaterialPtr material) {
    auto* r = obj->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetMaterial(std::move(material));
    return r;
}

engine::AudioSource* AddSource(engine::Scene& s, engine::GameObject* parent,
                               const std::string& name, bool loop) {
    auto* src = Child(s, name, parent)->AddComponent<engine::AudioSource>();
    src->loop = loop;
    return src;
}

engine::Rigidbody2D* AddBody(engine::GameObject* obj, engine::Rigidbody2D::BodyType type,
                             float kg) {
    auto* rb = obj->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(type);
    // Zero or a negative kg leaves the mass unset, as for boards, whose collider gets its density
    // afterwards through SetSurface.
    if (kg > 0) rb->SetMass(kg);
    return rb;
}

void SetSurface(engine::Collider2D* c, float friction, float bounciness, float density) {
    c->SetFriction(friction);
    c->SetBounciness(bounciness);
    c->SetDensity(density);
}

}  // namespace TemplateKit
