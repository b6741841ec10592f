#pragma once
// One basket: the goal of one ball. It only glows when a ball of its colour knocks on it;
// judging a ball in it is the ball's business. Colours RGBA, times in game seconds.
#include "engine/core/Behaviour.h"
#include "engine/render/Render.h"
#include "records/LevelData.h"

class BasketScript : public engine::Behaviour {
  public:
    engine::MeshRenderer* rend = nullptr;  // template: its first material glows
    float lastHit = 0;                     // game time of the last accepted highlight
    engine::Color srcColor;                // emission of rend's first material at start
    engine::Color dstColor{0.6901961f, 0.9411765f, 0.7529412f, 1.0f};
    BallItem ballItem;  // its colour is the basket's colour
    int index = 0;      // position of the item in the level's ballItems

    // Called once by level construction.
    void Setup(const BallItem& item, int itemIndex);
    // Starts the glow unless one was accepted less than 0.5 s ago.
    void HiliteBasket();

    void Start() override;

  private:
    engine::MaterialPtr GlowMaterial();
    engine::Sequence Glow();
    // The renderer's material is shared with the ball of this colour: the glow works on a
    // copy of it so the ball does not light up along with its basket.
    engine::MaterialPtr ownMaterial_;
};
