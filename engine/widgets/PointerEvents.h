#pragma once
// What widgets and behaviours under a canvas are told about a finger. A component that
// derives from PointerHandler or DragHandler receives the events of fingers that went down on
// its object or on an object below it (the nearest such component up the hierarchy wins).
#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int fingerId = 0;
    Vec2 position;                  // screen pixels, y up
    Vec2 delta;                     // movement since the previous event of this finger, pixels
    Vec2 pressPosition;             // where the finger went down
    GameObject* pressed = nullptr;  // the object whose handler took the press, if any
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    // The finger left the screen (or was cancelled) after going down here.
    virtual void OnPointerUp(const PointerEventData&) {}
    // Down and up on this object with no drag taken by another object in between.
    virtual void OnPointerClick(const PointerEventData&) {}
    // The finger moved onto or off the object while held (pressed looks).
    virtual void OnPointerInside(bool /*inside*/) {}
};

// A drag starts once the finger has moved the canvas's dragThreshold from where it went down.
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine
