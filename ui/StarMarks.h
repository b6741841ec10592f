#pragma once
// Star marks on the stage screen: under a level cell, its stars (gold for the best count
// collected, hollow for the rest; nothing for a level without stars), and on a stage card,
// the stars collected over the stars its levels hold.
namespace engine {
class GameObject;
}

namespace StarMarks {
// Draws (and later redraws) `collected` of `available` stars along the bottom of `cell`, a
// level cell's object of side `cellSize` canvas units.
void DressCell(engine::GameObject* cell, float cellSize, int collected, int available);
// Draws "collected / available" with a star on the card's top right corner; hidden when the
// stage holds no stars.
void DressCard(engine::GameObject* card, int collected, int available);
}  // namespace StarMarks
