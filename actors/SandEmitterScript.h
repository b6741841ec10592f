#pragma once
// The sand particle effect's emitter (pool 0). The cut operation takes one at the cut
// position and calls Init; the emitter throws grains from pool 1 around itself and switches
// itself off after one second. The grains stay its children until another emitter takes them.
#include "engine/core/Behaviour.h"
#include "support/PrefabManager.h"
#include "support/SandEmitter.h"

class SandEmitterScript : public engine::Behaviour, public SandEmitter {
  public:
    const Prefab* grainTemplate = nullptr;  // kept from the template; grains come from the pool

    void OnEnable() override;
    // `amount` grains at 1 .. `radius` world units from the emitter, at depths 0.5 .. 9.5,
    // each with a start size in [0.2, 1], a shrink of 1 .. 2 s and `texture`.
    void Init(int amount, float radius, engine::TexturePtr texture) override;
    // Deactivates the grains below the emitter, then the emitter.
    void Destroy();
};

// The name the effect's template and its pool have always used for this behaviour.
using SplitterScript = SandEmitterScript;
