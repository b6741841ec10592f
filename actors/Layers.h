#pragma once
// The game's named physics layers. Code looks layers up by name where the game's rules name
// them; the numbers (records/Layers.h) are the single source of that naming.
#include "records/Layers.h"

namespace engine {
class PhysicsWorld;
}

namespace Layers {

// Names the layers above and sets which pairs collide: hidden and UI touch nothing; triggers
// meet balls only; grains meet sand and the default layer only; balls pass through "basket".
void SetupLayers(engine::PhysicsWorld& world);
}  // namespace Layers
