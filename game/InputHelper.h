#pragma once
// The touches the game manager reads each frame.
#include <vector>

#include "engine/input/Input.h"

class InputHelper {
  public:
    // A new list with the platform's current touches, in the platform's order.
    static std::vector<engine::Touch> GetTouches();
};
