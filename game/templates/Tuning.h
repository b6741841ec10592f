#pragma once
// What the templates leave to us: sizes, masses, surfaces and gravity. World units, kg,
// seconds. The field is 40 wide and 80 tall; a phone shows about 71 of it.
#include "engine/core/Math.h"

namespace Tuning {

// A drop through one sand cell (8 units) takes 0.73 s and the whole visible field about 2 s:
// brisk on a phone without losing sight of the ball. Earth's 9.81 makes the same drop take
// 1.3 s and the levels feel like syrup.
inline constexpr engine::Vec2 kGravity{0, -30};

// Ball: clearly smaller than the 6-wide channels a finger digs, big enough to read on a phone.
// It starts in a hole of radius 3 and drops 1.6 units into place (a small bump, 9.8 units/s).
// Its mass makes a nearby bomb (impulse 50) throw it at 33 units/s, into the crater's wall but
// not across the field; boxes (length x 0.22 kg) are pushed by it and fly further.
inline constexpr float kBallRadius = 1.4f;
// A ball's centre lies this far behind the sand's face: its front stands a little out of the
// face, so the rim of its hole never hides its lower part where the camera looks up at it.
inline constexpr float kBallDepth = 0.5f;
inline constexpr float kBallMass = 1.5f;
// Enough grip to roll instead of slide in channels; a little bounce so impacts read.
inline constexpr float kBallFriction = 0.5f;
inline constexpr float kBallBounce = 0.25f;
// Rolling drag: Box2D circles roll forever, so a ball would rock in the V of a basket for
// seconds before the motion rule lets it rest. This settles it within a second or two and
// barely slows a ball running down a channel, which gravity keeps feeding.
inline constexpr float kBallAngularDamping = 3.0f;

// Iron ball: in a hole of radius 2.4, so it settles by 0.15 at the start; heavy enough that
// a ball cannot lift it and a bomb only nudges it.
inline constexpr float kIronBallRadius = 2.25f;
inline constexpr float kIronBallMass = 6.0f;

// Bomb: in a hole of radius 3.1. With this gravity a drop of more than 0.42 units hits at 5
// units/s and arms the fuse, so the bomb must nearly fill its hole or every level would start
// with it armed (it settles 0.2, at 3.5 units/s). Strong rolling drag makes a rolling bomb come
// to rest, so an armed bomb that rolls away still goes off.
inline constexpr float kBombRadius = 2.9f;
inline constexpr float kBombMass = 1.5f;
inline constexpr float kBombAngularDamping = 3.0f;

// Boards and trap doors are 1 thick (their holes are 1.4); wood density per square unit.
inline constexpr float kBoardThickness = 1.0f;
// A trap door's end at its hinge: a disc a little wider than the door, round over both of its
// corners though it sits kHingeCapOffset across the door from the pivot.
inline constexpr float kHingeCapRadius = 0.53f;
inline constexpr float kHingeCapOffset = 0.03f;
inline constexpr float kWoodDensity = 0.25f;
inline constexpr float kWoodFriction = 0.6f;
// A box's mass is set from its size when a level is built: this much per unit of length. The
// template's own mass is that of a box of length 6.
inline constexpr float kBoxMassPerLength = 0.22f;
inline constexpr float kBoxDefaultMass = 6 * kBoxMassPerLength;

// Peg: a stud of this radius. The object sits at z 4, so these local depths put the disc's
// face 0.4 in front of the sand face, reaching 1.2 behind it, with the dome on the disc.
inline constexpr float kPegRadius = 0.8f;
inline constexpr float kPegFrontZ = -4.4f;
inline constexpr float kPegDomeDepth = 0.45f;
inline constexpr float kPegCollarDepth = 1.6f;
// Generous pick-up circle around a star: a ball that visibly brushes it collects it.
inline constexpr float kStarRadius = 1.5f;
// Behind-the-face depth of walls, boxes, boards and doors: they stand 0.5 in front of the sand
// face (z = 0) and reach past its back (z = 7) so they read as objects in the slab.
inline constexpr float kSlabDepth = 9.0f;

// Basket cup: a V floor of 15 degrees leads a resting ball to its centre, where the ball's
// centre lies 0.67 above the basket's position; the cup fits in its clearing hole (radius 3.5
// around +0.85). Inner half-width 2.2, walls 0.35 thick and 2.2 high.
inline constexpr float kCupSlopeDeg = 15.0f;
inline constexpr float kCupInnerHalfWidth = 2.2f;
inline constexpr float kCupWall = 0.35f;
inline constexpr float kCupTop = 2.2f;
// Colour-blind symbols: on the ball's face, and on the basket below the V of its floor.
inline constexpr float kBallSymbolSize = 2.2f;
inline constexpr float kBasketSymbolSize = 2.1f;
inline constexpr float kBasketSymbolY = -1.45f;
inline constexpr float kBallRestHeight = 0.67f;

// Heavy button (defaults until its own script sizes it) and the logo words.
inline constexpr float kButtonLength = 4.0f;
inline constexpr float kButtonRadius = 0.5f;
inline constexpr float kButtonMass = 5.0f;
inline constexpr engine::Vec2 kLogoSize{13.0f, 5.0f};
inline constexpr float kLogoMass = 3.0f;

// Spikes, switches and gates (the script constants their looks share are in the actors).
inline constexpr float kChannelMarkSize = 1.3f;

// Holes a level cuts as it is built: each ball starts in a hole of radius 3; each basket's
// cup fits in a hole of radius 3.5 a little above its position; a trap door turns in a small
// hole at its hinge. Where two solid sand cells meet at a corner, the inner corners are rounded
// with this radius, cut from this far inside the corner.
inline constexpr float kBallHoleRadius = 3.0f;
inline constexpr float kBasketHoleRadius = 3.5f;
inline constexpr float kBasketHoleRise = 0.85f;
inline constexpr float kHingeHoleRadius = 0.85f;
inline constexpr float kInnerCornerRadius = 1.25f;
inline constexpr float kInnerCornerInset = 1.225f;
// An exploding bomb clears a ragged hole between these two radii.
inline constexpr float kExplosionOuterRadius = 8.0f;
inline constexpr float kExplosionInnerRadius = 5.5f;
// A blast sets off another bomb this near (centre to centre) and no farther. The chains the
// levels are built on go off 10.5 to 13.1 apart; bombs meant to be left lie 16 or more from
// any blast.
inline constexpr float kBombChainReach = 14.5f;

}  // namespace Tuning
