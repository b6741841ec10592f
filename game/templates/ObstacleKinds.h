#pragma once
// What a level's description makes of each obstacle kind, in one table that level
// construction and the actor tests share: the depth, how the length scales the object, its
// mass, its texture tiling and the sand its clearing cut removes. The template each kind is
// built from is ObstacleTemplateName's.
#include "engine/core/GameObject.h"
#include "records/LevelData.h"

enum class ObstacleScale {
    Template,      // as the template made it
    Length,        // (length, 1, 1): walls and boards
    LengthSquare,  // (length, length, 9): boxes, deep enough to span the sand slab
};

enum class ObstacleClearing {
    None,
    RoundHole,  // a round hole of clearingSize around the position
    BoxHole,    // a box of (length + 0.2) x clearingSize at the rotation; 0: (length + 0.2) square
    Line,       // a rounded line of the obstacle's radius, `length` long at the rotation
    Polygon,    // the shape of the object's polygon collider (the logo words)
};

struct ObstacleKind {
    ObstacleType type;
    float depth;  // z of the object: balls' plane 2, obstacles 4, stars in front of the sand
    ObstacleScale scale;
    float massPerLength;  // > 0: the body's mass is length x this
    ObstacleClearing clearing;
    float clearingSize;
    float tilingPerLength;    // texture repeats per unit of length; 0 leaves the tiling alone
    bool randomTilingOffset;  // the grain starts at a random place on each piece of wood
};

// The row of a kind; nullptr for a value outside the enumeration.
const ObstacleKind* KindOf(ObstacleType type);

// The hinge a trap door turns on: one end of its span, pos + direction x length / 2.
engine::Vec2 TrapdoorHinge(const Obstacle& o);

// Puts a freshly built obstacle in the depth, scale, mass and tiling its kind and description
// ask for; a trap door moves to its hinge with its door spanning the length back from it. Cuts
// no sand: ClearingOf says what to cut.
void PlaceObstacle(engine::GameObject* obj, const Obstacle& o);
