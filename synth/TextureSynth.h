#pragma once
// Generated surface textures and sprites (RGBA8, deterministic, power-of-two sizes).
// Surfaces ("sand0".."sand15", "wood", "stone", "metal") tile seamlessly in both directions;
// sprites ("grain", "dot", "glow", "flash", "star", "hand", "white") carry alpha and clamp.
#include <string>
#include <vector>

#include "engine/render/Render.h"

class TextureSynth {
  public:
    // A freshly generated texture, or nullptr for a name this generator does not make.
    static engine::TexturePtr Make(const std::string& name);
    static const std::vector<std::string>& Names();
};
