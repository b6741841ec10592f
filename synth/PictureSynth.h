#pragma once
// Generated theme pictures: "illustration0".."illustration15" (256 x 256, the stage picker's
// picture) and "background0".."background15" (256 x 512, portrait). The scenes follow the sand
// looks: desert dunes, a beach by the sea, a red canyon, the moon, mountains at dusk, a savanna
// at sunset, a snowfield, a jungle, salt flats, Mars, an ice cave, a volcano, night dunes, a
// coral reef, an autumn wood and a crystal cave.
#include <string>
#include <vector>

#include "engine/render/Render.h"

inline constexpr int kSceneCount = 16;

class PictureSynth {
  public:
    // A freshly drawn picture, or nullptr for a name this generator does not make.
    static engine::TexturePtr Make(const std::string& name);
    static const std::vector<std::string>& Names();
};
