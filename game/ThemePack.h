#pragma once
// The visual themes of the stages and their file form (content/themes/ThemePack.json):
//
//   { "title": "...", "themeList": [ { "title": "Desert", "index": 0,
//       "stageColor": [r, g, b, a], "backgroundColor1": [...], "backgroundColor2": [...],
//       "lightColor": [...], "texture": "sand0", "illustration": "illustration0",
//       "background": "background0", "frameColor": [...] }, ... ] }
//
// Colours are RGBA floats in 0..1 (three numbers mean alpha 1); pictures are names of
// generated assets (support/Assets.h). A missing key keeps the default of a new Theme.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Render.h"

struct Theme {
    std::string title;
    int index = 0;
    engine::Color stageColor = engine::Color::FromBytes(177, 221, 254);
    engine::Color backgroundColor1 = engine::Color::FromBytes(177, 221, 254);
    engine::Color backgroundColor2 = engine::Color::FromBytes(177, 221, 254);
    engine::Color lightColor = engine::Color::FromBytes(254, 251, 226);
    engine::TexturePtr texture;       // the sand
    engine::TexturePtr illustration;  // the stage picker's picture
    engine::TexturePtr background;    // the stage card's background picture
    engine::Color frameColor = engine::Color::FromBytes(116, 82, 49);
};

struct ThemePack {
    std::string title;
    std::vector<Theme> themeList;
};

// Reads a theme pack from JSON text. False, with *error set to one line, when the text is not
// JSON, has no "themeList" array or lists no theme; `out` is then left as it was. A value of
// the wrong kind logs one error line naming it and keeps that field's default.
bool ParseThemePack(const std::string& json, ThemePack& out, std::string* error);
// The same from a file; a file that cannot be read is an error naming the path.
bool LoadThemePackFile(const std::string& path, ThemePack& out, std::string* error);
