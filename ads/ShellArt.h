#pragma once
// Building blocks of the publisher shell's panels, in the look of the game's heads-up display:
// cream cards with soft shadows, orange and teal pill buttons, outlined labels, drawn stars.
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Render.h"
#include "engine/widgets/Graphic.h"
#include "support/WidgetKit.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace ads::art {

using WidgetKit::kCream;
using WidgetKit::kInk;
using WidgetKit::kOrange;
using WidgetKit::kTeal;
inline constexpr engine::Color kCard = WidgetKit::kPanel;
inline constexpr engine::Color kGold{1.0f, 0.80f, 0.18f, 1};
inline constexpr engine::Color kDim{0.08f, 0.06f, 0.05f, 0.72f};

// The text for a key in the player's language (the key itself when there is none).
std::string L(const std::string& key);
// Replaces {0}, {1}, ... in `text` with the given values.
std::string Format(std::string text, std::initializer_list<std::string> values);

using WidgetKit::Fill;
using WidgetKit::Label;
using WidgetKit::Node;
engine::Image* Card(engine::GameObject* o, engine::Color color, float radius);
// A label with the heads-up display's dark outline.
engine::Text* Title(engine::Scene& s, engine::GameObject* parent, const std::string& text,
                    float size, engine::Color color, engine::Vec2 anchor, engine::Vec2 pos,
                    engine::Vec2 box);
// The game's icons by name ("hint", "close", ...), drawn by the screens above this layer, which
// hand their source in; without one the panels fall back to text glyphs.
using IconSource = std::function<engine::TexturePtr(const std::string& name)>;
void SetIconSource(IconSource source);
engine::TexturePtr Icon(const std::string& name);
// The hint button's mark (its icon, else "?") filling a square of `size`, tinted `color`.
engine::GameObject* HintMark(engine::Scene& s, engine::GameObject* parent, float size,
                             engine::Color color);
// A round dark close button with the close icon (else "×"); its label is the child "Label".
engine::Button* CloseButton(engine::Scene& s, engine::GameObject* parent, engine::Vec2 anchor,
                            engine::Vec2 pos, float size);

engine::Button* Pill(engine::Scene& s, engine::GameObject* parent, const std::string& name,
                     engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size, engine::Color color,
                     const std::string& caption, float captionSize);

// A five-pointed star filling its rectangle, with a darker rim.
class StarShape : public engine::Graphic {
  public:
    engine::Color rim{0.55f, 0.36f, 0.08f, 1};
    float rimWidth = 7;       // canvas units
    float innerRatio = 0.5f;  // inner corners' radius over the points' radius
    void Populate(engine::UIDrawList& list, const engine::Affine2& toScreen,
                  const engine::Rect& rect, float alpha, float canvasScale) override;
};

}  // namespace ads::art
