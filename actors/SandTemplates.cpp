#include "actors/SandTemplates.h"

#include "actors/Layers.h"
#include "actors/SandEmitterScript.h"
#include "actors/SplitterPart.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/render/Primitives.h"
#include "support/Assets.h"

namespace {
// Collider radius at scale 1; the visible pebble is a little larger than its body.
constexpr float kGrainRadius = 0.35f;
constexpr float kGrainMeshRadius = 0.4f;

engine::MeshPtr GrainMesh() {
    static const engine::MeshPtr mesh = engine::Primitives::Sphere(kGrainMeshRadius, 8, 6);
    return mesh;
}
}  // namespace

engine::GameObject* BuildSandEmitter(engine::Scene& s) {
    engine::GameObject* o = s.CreateObject("SandEmitter");
    o->AddComponent<SandEmitterScript>();
    return o;
}

engine::GameObject* BuildSandGrain(engine::Scene& s) {
    engine::GameObject* g = s.CreateObject("SandGrain");
    g->SetLayer(Layers::particles);
    auto* r = g->AddComponent<engine::MeshRenderer>();
    r->mesh = GrainMesh();
    auto m = std::make_shared<engine::Material>("SandGrain", engine::ShaderKind::Lit);
    m->SetColor("_Color", engine::Color{1, 1, 1, 1});
    m->SetTexture("_MainTex", Assets::Texture("sand0"));
    // A small patch of the sand texture: a grain shows a few of its speckles, not all of them.
    m->SetTextureScale(engine::Vec2{0.2f, 0.2f});
    r->SetMaterial(m);
    // A particle, not a body: grains touch only sand and walls and push nothing, and a stroke
    // keeps a hundred of them in the air.
    auto* body = g->AddComponent<engine::Particle2D>();
    body->SetRadius(kGrainRadius);
    body->SetAngularDamping(0.5f);
    body->SetFriction(0.5f);
    body->SetBounciness(0.3f);
    auto* src = g->AddComponent<engine::AudioSource>();
    src->clip = Assets::Clip("grain_click");
    src->SetVolume(0.35f);
    auto* part = g->AddComponent<SplitterPart>();
    part->renderer = r;
    part->audioSource = src;
    return g;
}
