#pragma once
// The game's named physics layers, in one place. Code looks layers up by name where the game's
// rules name them; these numbers are the single source of that naming.
namespace engine {
class PhysicsWorld;
}

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int UI = 5;
inline constexpr int soil = 8;          // sand pieces
inline constexpr int ball = 9;          // balls
inline constexpr int basket = 10;       // basket parts that balls pass through
inline constexpr int basket_ball = 11;  // the part of a basket that holds a ball
inline constexpr int obstacle = 12;     // walls, boxes, boards, bombs, doors, ...
inline constexpr int hidden = 13;       // not drawn, touches nothing (an exploded bomb)
inline constexpr int trigger = 14;      // removed by a ball on touch (stars)
inline constexpr int particles = 15;    // sand grains

// Names the layers above and sets which pairs collide: hidden and UI touch nothing; triggers
// meet balls only; grains meet sand and the default layer only; balls pass through "basket".
void SetupLayers(engine::PhysicsWorld& world);
}  // namespace Layers
