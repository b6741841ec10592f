#pragma once
// Builders of the two pooled templates of the sand particle effect: "SandEmitter" (pool 0)
// and "SandGrain" (pool 1). A grain is a small sphere on the layer "particles" with a dynamic
// body and a circle collider (the layer meets only the sand and the default layer), a click
// source and its SplitterPart.
#include "engine/core/Scene.h"

engine::GameObject* BuildSandEmitter(engine::Scene& s);
engine::GameObject* BuildSandGrain(engine::Scene& s);
