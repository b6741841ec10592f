#pragma once
// One flying sand grain of the sand particle effect (pool 1): a small physics body drawn with
// the theme's sand texture. It shrinks towards nothing over its life time, clicks when it hits
// something at 8 units/s or more (sound setting on), and switches itself off one second after
// it was switched on, which hands it back to the pool.
#include <cstdint>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Render.h"

// The sand effect's uniform generator: a std::mt19937 with a fixed seed, so the effect looks
// the same in every run and never moves the game's own EzRandom sequence.
class SplitterRandom {
  public:
    static constexpr uint32_t kSeed = 5489u;
    // Uniform in [lo, hi], both ends included.
    static float Range(float lo, float hi);
    static void Reset(uint32_t seed = kSeed);
};

class SplitterPart : public engine::Behaviour {
  public:
    float size = 1;                              // starting scale (uniform)
    float lifeTime = 1;                          // seconds of the shrink
    engine::MeshRenderer* renderer = nullptr;    // template: its material takes the texture
    engine::AudioSource* audioSource = nullptr;  // template: plays the click

    static constexpr float kClickSpeed = 8;  // relative speed of a hit that clicks

    void OnEnable() override;
    // Texture (may be null: the material keeps its own), start scale and shrink time.
    void Init(float size, float lifeTime, engine::TexturePtr texture);
    // Deactivates the grain and everything below it.
    void Destroy();
    void OnCollisionEnter2D(const engine::Collision2D& c) override;

  private:
    engine::Sequence Shrink();
};
