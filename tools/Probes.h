#pragma once
// Players who have not read the level: the digs they would try, made from the level alone. The
// level tool plays them to tell how much thought a level asks for; a level that falls to them
// asks for none.
#include <vector>

#include "engine/core/Math.h"
#include "records/LevelData.h"

namespace Probes {

// One finger stroke, world units.
using Dig = std::vector<engine::Vec2>;
// What one try digs, in order.
using Try = std::vector<Dig>;

// Where a dig into a basket ends: the middle of its clearing.
engine::Vec2 BasketMouth(const BallItem& ball);

// One straight dig from each ball's start to its basket, in ball order.
Try Straight(const LevelData& level);

// `tries` seeded tries of scribbling: from each ball, one to three strokes chained end to start
// through random points that keep going down, across the field's diggable width, the last one
// ending in the ball's basket. The same seed gives the same tries.
std::vector<Try> Scribbles(const LevelData& level, int tries, unsigned seed);

// Round the obstacles by a side: each ball digs out to the left or right edge of the diggable
// width at the height halfway to its basket, then across over its basket and straight down into
// it. One try per choice of sides (every ball left, every ball right, and the mixed choices when
// there are several balls).
std::vector<Try> Detours(const LevelData& level);

}  // namespace Probes
