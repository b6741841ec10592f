#pragma once
// What the cut operation asks of the sand particle effect's emitter (pool 0). The emitter
// behaviour implements it; the cut finds it among the pooled object's components.
#include "engine/render/Render.h"

class SandEmitter {
  public:
    // Throws `amount` grains from the emitter's position, up to `radius` world units out,
    // drawn with `texture` (the theme's sand texture; may be null).
    virtual void Init(int amount, float radius, engine::TexturePtr texture) = 0;
    virtual ~SandEmitter() = default;
};
