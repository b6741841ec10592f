#pragma once
// The game's physics layer numbers, in one place for every layer of the game side (the sand
// pieces of terrain/ and the actors both use them). actors/Layers.h names them in the world
// and sets which pairs collide.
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
}  // namespace Layers
