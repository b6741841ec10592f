#pragma once
// The game's icon, drawn by our own code at any size: a rounded tile of sand with a dug
// channel, a red ball at its top and the red basket it rolls into.
#include <vector>

class IconSynth {
  public:
    // size x size RGBA8 pixels, rows top to bottom, transparent outside the rounded tile.
    static std::vector<unsigned char> Draw(int size);
};
