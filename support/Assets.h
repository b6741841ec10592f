#pragma once
// Generated assets by name: textures and sound clips made by our own code (deterministic, no
// downloads), created on first use and kept for the run. Main thread only.
//
// Textures: "sand0".."sand15" (one per theme), "wood", "stone", "metal", "grain", "dot",
//           "glow", "flash", "star", "hand", "white"; pictures "illustration0".."illustration15"
//           (256 x 256) and "background0".."background15" (256 x 512). Rows run top to bottom.
// Clips:    "impact_sand_0..2", "impact_wood_0..2", "impact_wall_0..2", "impact_ball_0..2",
//           "roll_sand", "roll_wall", "roll_wood", "dig_loop", "bomb_beep", "bomb_explode_0..1",
//           "grain_click", "goal", "level_complete", "button", "music_theme".
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/render/Render.h"

class Assets {
  public:
    // The cached texture; an unknown name logs one line and gives "white".
    static engine::TexturePtr Texture(const std::string& name);
    // The cached clip; an unknown name logs one line and gives nullptr (sources play nothing).
    // "music_theme" takes about a tenth of a second the first time.
    static engine::AudioClipPtr Clip(const std::string& name);
    // Clips named prefix + "_0", "_1", ... that exist, in that order.
    static std::vector<engine::AudioClipPtr> ClipSet(const std::string& prefix);

    // Forgets every cached texture and clip and every reported name (tests; a package change).
    static void Reset();

    static std::vector<std::string> TextureNames();
    static std::vector<std::string> ClipNames();
    // Everything is made once at build time into the package (WriteAssetFiles: clips in
    // <package>/sounds/<name>.pcm, textures in <package>/textures/<name>.tex) and read from
    // there at start; a missing or damaged file falls back to making it. False with *error
    // when a file cannot be written.
    static bool WriteAssetFiles(const std::string& packageDir, std::string* error);
    static bool WriteClipFiles(const std::string& dir, std::string* error);
    static bool WriteTextureFiles(const std::string& dir, std::string* error);
    // The clip or texture stored in `path`; nullptr when the file is missing or not whole.
    static engine::AudioClipPtr ReadClipFile(const std::string& path, const std::string& name);
    static engine::TexturePtr ReadTextureFile(const std::string& path, const std::string& name);
    // The same from the bytes of such a file.
    static engine::AudioClipPtr ParseClip(const std::string& bytes, const std::string& name);
    static engine::TexturePtr ParseTexture(const std::string& bytes, const std::string& name);
    // Fresh, uncached copies (nullptr for unknown names), for tools and checks.
    static engine::TexturePtr MakeTexture(const std::string& name);
    static engine::AudioClipPtr MakeClip(const std::string& name);
};
