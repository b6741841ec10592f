#pragma once
// The object templates of the game, registered by name with TemplateRegistry:
// "Poly", "Ball", "Basket", one per obstacle kind ("Wall" ... "Logo_dor"), "GoalParty",
// "Explosion", "BombParty", and the sand effect's "SandEmitter" and "SandGrain". Their sizes,
// masses and surfaces are in Tuning.h.
namespace engine {
class PhysicsWorld;
}

// Registers every template (again, harmlessly, when called twice).
void RegisterGameTemplates();
// Names the layers, sets which layers collide and sets the gravity: call once per scene
// before building a level.
void ConfigurePhysics(engine::PhysicsWorld& world);
