#pragma once
// What the cut operations need from the game above them; the game manager implements it.
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/render/Render.h"

class TerrainHost {
  public:
    // Parent of every sand piece of the level ("GameLevel/Soil"); may be null.
    virtual engine::Transform* soilParent() = 0;
    // Adds a piece created by a split to the level's objects (destroyed at level cleanup).
    virtual void AddLevelObject(engine::GameObject* obj) = 0;
    // The current theme's sand texture; may be null.
    virtual engine::TexturePtr sandTexture() = 0;
    // The player's sound switch.
    virtual bool soundOn() = 0;
    // The digging sound, restarted by every animated cut that removes sand; may be null.
    virtual engine::AudioSource* sandLoopSource() = 0;
    // Whether the device counts as high-end (explosions then throw sand).
    virtual bool isHighEnd() = 0;
    virtual ~TerrainHost() = default;
};
