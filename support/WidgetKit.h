#pragma once
// The building blocks every panel of the game is made of, for the screens and the publisher
// shell alike: the shared palette, anchored nodes, filling children and plain labels. Sizes are
// canvas units at the 1080 x 1920 reference.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace WidgetKit {

inline constexpr engine::Color kCream{1.0f, 0.97f, 0.90f, 1};
inline constexpr engine::Color kPanel{0.99f, 0.93f, 0.80f, 0.98f};
inline constexpr engine::Color kOrange{1.0f, 0.62f, 0.20f, 1};
inline constexpr engine::Color kTeal{0.18f, 0.68f, 0.72f, 1};
inline constexpr engine::Color kInk{0.25f, 0.16f, 0.10f, 1};

// A child of `parent` (or a root when null) anchored at `anchor`, centred on `pos`, `size` big.
engine::GameObject* Node(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                         engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
// A child that fills its parent.
engine::GameObject* Fill(engine::Scene& s, const std::string& name, engine::GameObject* parent);
// A label that fits its text into `box` and lets touches through.
engine::Text* Label(engine::Scene& s, engine::GameObject* parent, const std::string& text,
                    float size, engine::Color color, engine::Vec2 anchor, engine::Vec2 pos,
                    engine::Vec2 box);

}  // namespace WidgetKit
