#pragma once
// Generated theme pictures: "illustration0".."illustration4" (256 x 256, the stage picker's
// picture) and "background0".."background4" (256 x 512, portrait). The five scenes follow the
// five sand looks: desert dunes, a beach by the sea, a red canyon, the moon, mountains at dusk.
#include <string>
#include <vector>

#include "engine/render/Render.h"

class PictureSynth {
  public:
    // A freshly drawn picture, or nullptr for a name this generator does not make.
    static engine::TexturePtr Make(const std::string& name);
    static const std::vector<std::string>& Names();
};
