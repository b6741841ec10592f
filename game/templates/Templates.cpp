/*
 * Binds template names to the functions that build them, some directly and the rest through the
 * group functions of TemplateParts, and prepares a physics world with its layers and gravity.
 */
#include "game/templates/Templates.h"

#include "actors/Layers.h"
#include "actors/SandTemplates.h"
#include "engine/physics/Physics.h"
#include "game/templates/TemplateParts.h"
#include "game/templates/Tuning.h"
#include "support/PrefabManager.h"
#include "terrain/Poly.h"

void RegisterGameTemplates() {
    TemplateRegistry::Register("Poly", BuildPolyObject);
    TemplateParts::RegisterBallTemplates();
    TemplateParts::RegisterObstacleTemplates();
    TemplateParts::RegisterEffectTemplates();
    TemplateRegistry::Register("SandEmitter", BuildSandEmitter);
    TemplateRegistry::Register("SandGrain", BuildSandGrain);
}

void ConfigurePhysics(engine::PhysicsWorld& world) {
    Layers::SetupLayers(world);
    world.SetGravity(Tuning::kGravity);
}
