#pragma once
// The template builders, registered in groups by Templates.cpp, and the shapes they share.
#include <vector>

#include "engine/core/Math.h"
#include "support/PrefabManager.h"

namespace TemplateParts {
void RegisterBallTemplates();      // "Ball", "Basket"
void RegisterObstacleTemplates();  // the twelve obstacle kinds
void RegisterEffectTemplates();    // "GoalParty", "Explosion", "BombParty"
void RegisterExplosionTemplate();  // "Explosion" (kept apart: it is built of widgets)

// The basket cup in the basket's coordinates: two floor planks sloping to the centre and two
// side walls, each convex.
std::vector<std::vector<engine::Vec2>> CupParts();
}  // namespace TemplateParts
