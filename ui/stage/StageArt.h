#pragma once
// The stage screen's look, made by code: the palette shared with the heads-up display and the
// white icons (tinted by the image that shows them) for cells, arrows and buttons.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Render.h"
#include "ui/UIArt.h"

namespace StageArt {

using UIArt::kCream;
using UIArt::kInk;
using UIArt::kOrange;
using UIArt::kTeal;

// The five colours of a carousel cell.
inline const engine::Color kNormal{0.95f, 0.80f, 0.45f, 1};
inline const engine::Color kSolved{0.36f, 0.72f, 0.38f, 1};
inline const engine::Color kSkipped{0.93f, 0.66f, 0.22f, 1};
inline const engine::Color kLocked{0.55f, 0.50f, 0.47f, 1};
inline const engine::Color kCurrent{1.0f, 0.45f, 0.18f, 1};

// "lock", "play", "check", "left", "right", "close", "list", "cards": a white shape on
// a clear ground, 128 x 128, made once and kept. An unknown name gives an empty icon.
engine::TexturePtr Icon(const std::string& name);

}  // namespace StageArt

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace StageArt {

// Small builders for the screen's objects, in canvas units.
engine::GameObject* Node(engine::Transform* parent, const std::string& name, engine::Vec2 anchor,
                         engine::Vec2 pos, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
engine::Image* Panel(engine::Transform* parent, const std::string& name, engine::Vec2 anchor,
                     engine::Vec2 pos, engine::Vec2 size, engine::Color color, float radius);
engine::Text* Label(engine::Transform* parent, const std::string& text, float fontSize,
                    engine::Color color, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 box);
// A round button with a white icon; `name` is the object's name (scripts tap it by name).
engine::Button* IconButton(engine::Transform* parent, const std::string& name,
                           const std::string& icon, engine::Vec2 anchor, engine::Vec2 pos,
                           float size, engine::Color color);
// Position of slot i of a grid of `cols` columns of square cells, centred across its
// container, from the top edge of its container (y down is negative); the cell's pivot is its
// centre.
engine::Vec2 GridSlot(int i, int cols, float cell, float gap);

}  // namespace StageArt
