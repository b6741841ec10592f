#pragma once
// Builders for the look every screen shares: cream labels with a dark outline, round and pill
// buttons with a soft shadow and a code-drawn icon, rounded cream panels. Sizes are canvas
// units at the 1080 x 1920 reference; every button is at least kMinTarget across.
#include <string>

#include "engine/core/Math.h"
#include "support/WidgetKit.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace UIArt {

using WidgetKit::kCream;
using WidgetKit::kOrange;
using WidgetKit::kPanel;
using WidgetKit::kTeal;
inline const engine::Color kGreen{0.36f, 0.72f, 0.28f, 1};
inline const engine::Color kRed{0.92f, 0.2f, 0.25f, 1};
inline const engine::Color kGrey{0.62f, 0.6f, 0.58f, 1};
// The gold of a star taken, wherever a star is drawn in the interface.
inline const engine::Color kStarGold = engine::Color::FromBytes(255, 205, 60);
using WidgetKit::kInk;

// 48 density-independent pixels on a 1080-pixel-wide phone of about 440 dpi.
constexpr float kMinTarget = 132;

// The localized text of `key` (the key itself when no translation exists).
std::string L(const std::string& key);

using WidgetKit::Fill;
using WidgetKit::Node;
// A label with the screens' soft drop shadow.
engine::Text* Label(engine::Scene& s, engine::GameObject* parent, const std::string& text,
                    float size, engine::Color color, engine::Vec2 anchor, engine::Vec2 pos,
                    engine::Vec2 box);
// An outlined title label (cream or coloured letters, dark rim).
engine::Text* Title(engine::Scene& s, engine::GameObject* parent, const std::string& text,
                    float size, engine::Color color, engine::Vec2 anchor, engine::Vec2 pos,
                    engine::Vec2 box);
// A code-drawn icon image (see IconArt), tinted `color`.
engine::Image* Icon(engine::Scene& s, engine::GameObject* parent, const std::string& icon,
                    engine::Vec2 anchor, engine::Vec2 pos, float size, engine::Color color);
// A round button named `name` with an icon; the object is the button.
engine::Button* RoundButton(engine::Scene& s, engine::GameObject* parent, const std::string& name,
                            engine::Vec2 anchor, engine::Vec2 pos, float diameter,
                            engine::Color color, const std::string& icon);
// A pill button with an optional icon on its left and a caption.
engine::Button* PillButton(engine::Scene& s, engine::GameObject* parent, const std::string& name,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                           engine::Color color, const std::string& icon, const std::string& caption,
                           float captionSize);
// A rounded cream card with a shadow.
engine::Image* Panel(engine::Scene& s, engine::GameObject* panel, float radius);
// The caption label of a pill button (null for a round one).
engine::Text* CaptionOf(engine::Button* b);
// The icon image of a button (null without one).
engine::Image* IconOf(engine::Button* b);

}  // namespace UIArt
