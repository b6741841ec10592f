#pragma once
// Places the active children of its object in a column (Vertical, from the top) or a row
// (Horizontal, from the left), each at its own size, with padding and spacing. The canvas
// applies every enabled layout group before it handles fingers and before it draws.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class LayoutGroup : public Component {
  public:
    enum class Axis { Vertical, Horizontal };
    enum class Align { Start, Center, End };  // Start is the top or the left

    Axis axis = Axis::Vertical;
    float spacing = 0;                      // canvas units between children
    Vec4 padding;                           // left, right, top, bottom
    Align childAlignment = Align::Center;   // across the axis
    Align contentAlignment = Align::Start;  // the whole run along the axis
    bool controlChildCrossSize = false;     // stretch children across the axis

    // Positions the children now.
    void Apply();
};

}  // namespace engine
