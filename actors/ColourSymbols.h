#pragma once
// Symbols that tell the ball colours apart without colour: each colour has its own shape,
// drawn on every ball of that colour and on its basket while the player's symbols switch is
// on. Pictures are drawn by code (white shape, dark rim) and cached per shape.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Render.h"
#include "records/LevelData.h"

enum class ColourSymbol { Circle, Triangle, Square, Diamond, Star };
inline constexpr int kColourSymbolCount = 5;

// The shape of a colour: one per colour value 0..4 (Green, Yellow, Blue and two more); other
// values wrap around.
ColourSymbol SymbolFor(BallItem::BallColor color);
const char* SymbolName(ColourSymbol s);

class ColourSymbols {
  public:
    static constexpr int kSize = 64;  // texels across
    // Coverage of the white shape (fill) and of shape plus rim (0..1) at a point of the
    // symbol's square, x and y from -1 to 1, y up.
    static float Fill(ColourSymbol s, float x, float y);
    static float Outline(ColourSymbol s, float x, float y);
    // The cached picture of a shape: white inside, near-black rim, clear elsewhere.
    static engine::TexturePtr Texture(ColourSymbol s);
};

// The symbol on a ball or basket: a quad child shown while symbols are on, kept upright.
// Ball and basket set its colour when they are set up.
class SymbolBadge : public engine::Behaviour {
  public:
    engine::MeshRenderer* renderer = nullptr;  // template: the quad
    ColourSymbol symbol = ColourSymbol::Circle;

    void SetColour(BallItem::BallColor color);
    void Start() override;
    void LateUpdate() override;

  private:
    void Follow();
    bool shown_ = true;
};
