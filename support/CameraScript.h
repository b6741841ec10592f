#pragma once
// Places the game camera so that fWidth world units (the 40-unit sand field) fill the width of
// the camera's viewport. Viewports wider than 9:16 are fitted as 9:16 and show margins at the
// sides.
#include "engine/core/Behaviour.h"

namespace engine {
class Canvas;
}

class CameraScript : public engine::Behaviour {
  public:
    float fWidth = 40;                 // world units
    float aspect = 0;                  // width / height last applied
    engine::Canvas* canvas = nullptr;  // optional: its planeDistance follows the camera

    // Distance at which `width` world units fill the screen width at aspect `a`, for a
    // vertical field of view of `fovDeg` degrees.
    static float FitDistance(float width, float a, float fovDeg);

    void Start() override;
    void Update() override { Fit(); }
    // Moves this object for the current screen when its aspect changed; true when it moved.
    bool Fit();
};
