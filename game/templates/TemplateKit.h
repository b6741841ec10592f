#pragma once
// Small building blocks shared by the template builders: child objects, meshes with
// materials, audio sources and bodies. Every call creates fresh materials, so objects built
// from one template never share a colour that code changes later.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

namespace TemplateKit {

// A new object under `parent` (null: a root) at a local position.
engine::GameObject* Child(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                          engine::Vec3 localPos = {});
// A lit material with a colour, optionally a generated texture ("wood", "stone", "metal").
engine::MaterialPtr Lit(const std::string& name, engine::Color color,
                        const std::string& texture = {});
// An additive sprite material on a generated texture ("flash", "star", "glow").
engine::MaterialPtr Glow(const std::string& name, engine::Color color, const std::string& texture);
// An unlit see-through material drawing `texture` as it is, in front of the transparent
// effects (the colour-blind symbols and the channel marks).
engine::MaterialPtr Decal(const std::string& name, engine::TexturePtr texture);
// A renderer on `obj` drawing `mesh` with one material.
engine::MeshRenderer* AddMesh(engine::GameObject* obj, engine::MeshPtr mesh,
                              engine::MaterialPtr material);
// A child object named `name` holding one audio source (its name shows in played sounds).
engine::AudioSource* AddSource(engine::Scene& s, engine::GameObject* parent,
                               const std::string& name, bool loop);
// A body on `obj`; kg 0 keeps the mass from the colliders' density.
engine::Rigidbody2D* AddBody(engine::GameObject* obj, engine::Rigidbody2D::BodyType type,
                             float kg = 0);
// Friction, bounciness and density of a collider in one call.
void SetSurface(engine::Collider2D* c, float friction, float bounciness, float density = 1.0f);

}  // namespace TemplateKit
