#pragma once
// The interface's icons, drawn by code: white shapes with soft edges on a clear ground, made
// once per name (128 x 128) and tinted by the Image that shows them.
//
// Names: "play", "stages", "settings", "home", "restart", "back", "hint", "video", "skip",
// "sound_on", "sound_off", "music_on", "music_off", "vibrate_on", "vibrate_off", "admin",
// "close", "star", "star_empty", "check", "undo", "symbols_on", "symbols_off".
#include <string>
#include <vector>

#include "engine/render/Render.h"

class IconArt {
  public:
    static constexpr int kSize = 128;
    // The cached icon; an unknown name gives an empty (clear) picture.
    static engine::TexturePtr Get(const std::string& name);
    static const std::vector<std::string>& Names();
    // Coverage (0..1) of icon `name` at a point of its square, x and y from -1 to 1, y up.
    static float Coverage(const std::string& name, float x, float y);
};
