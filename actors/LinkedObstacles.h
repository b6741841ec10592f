#pragma once
// The three obstacles that turn a level into a question of order and of keeping clear:
//
// - A spike strip (SpikeScript): a fixed row of steel teeth. A ball that touches it pops and
//   is gone from the level until undo or restart; iron balls, boxes and boards rest on it
//   unharmed, so one dropped onto it covers it for the balls that follow.
// - A switch (SwitchScript): a plate on the sand's face. Anything with a moving body (a ball,
//   an iron ball, a box, a board, a bomb) that comes within its reach presses it, and it stays
//   pressed. Pressing it opens every gate of its channel.
// - A gate (GateScript): a barred bar across the way, fixed like a wall until it opens; then it
//   slides into its post at the obstacle's first end and lets everything through.
//
// A switch and its gates share a channel (the obstacle's `height`, rounded) and show it twice,
// so that it reads without colour: a tint per channel and a shape per channel.
//
// The state lives in the objects' active flags (a popped ball is switched off, an open gate's
// bars and a pressed switch's raised cap are off), which the undo snapshot keeps and puts back.
#include "actors/ColourSymbols.h"
#include "actors/ObstacleScript.h"

class BallScript;

namespace LinkedObstacles {
inline constexpr float kSpikeTooth = 1.0f;    // width of one tooth along the strip
inline constexpr float kSpikeBase = 0.8f;     // thickness of the strip under the teeth
inline constexpr float kSpikeHeight = 0.7f;   // height of a tooth above the strip, each side
inline constexpr float kSwitchRadius = 1.3f;  // the plate; also its reach: bodies touching it
inline constexpr float kGateThickness = 1.0f;
inline constexpr float kGatePostRadius = 0.8f;
inline constexpr float kGateSlideSeconds = 0.4f;
inline constexpr int kChannelCount = 2;  // one per shape the ball colours leave free

// The channel of a switch or gate: its height rounded, wrapped into 0..kChannelCount - 1.
int ChannelOf(const Obstacle& o);
// The channel's tint and its shape (none of the ball colours' shapes).
engine::Color ChannelColor(int channel);
ColourSymbol ChannelSymbol(int channel);
// Gives every part named "Mark" under `root` the channel's shape and every part named "Tint"
// its colour.
void ShowChannel(engine::GameObject* root, int channel);
// A strip of steel teeth `length` long, one tooth per unit each side of a flat bar, through the
// sand slab (`depth` deep). Shared per length.
engine::MeshPtr SpikeStripMesh(float length, float depth = 9.0f);
}  // namespace LinkedObstacles

class SpikeScript : public ObstacleScript {
  public:
    engine::AudioSource* popSource = nullptr;  // template
    engine::AudioClipPtr popClip;              // template
    engine::MeshRenderer* teeth = nullptr;     // template: the strip's renderer
    engine::MeshRenderer* edge = nullptr;      // template: its dark outline behind it

    // Sizes the collider and the teeth from the length.
    void Setup(const Obstacle& o, int obstacleIndex) override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    // Pops `ball` (no effect on a ball already gone) with this strip's sound.
    void PopBall(BallScript* ball);
};

class GateScript;

class SwitchScript : public ObstacleScript {
  public:
    engine::GameObject* capUp = nullptr;    // template: shown until pressed
    engine::GameObject* capDown = nullptr;  // template: shown once pressed
    engine::AudioSource* clickSource = nullptr;
    engine::AudioClipPtr clickClip;

    void Setup(const Obstacle& o, int obstacleIndex) override;
    bool pressed() const;
    // Presses the switch and opens its channel's gates; false when it was pressed already.
    bool Press();
    void FixedUpdate() override;

  private:
    bool SomethingOnThePlate() const;
};

class GateScript : public ObstacleScript {
  public:
    engine::GameObject* bars = nullptr;   // template: the collider and the closed look
    engine::GameObject* slide = nullptr;  // template: the bars as they slide away, off at rest
    engine::AudioSource* openSource = nullptr;
    engine::AudioClipPtr openClip;

    void Setup(const Obstacle& o, int obstacleIndex) override;
    bool open() const;
    // Opens the gate (the bars slide into the post); nothing when it is open already.
    void Open();

  private:
    engine::Sequence Slide();
};
