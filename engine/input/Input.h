#pragma once
// Touches in screen pixels with y up (origin at the bottom-left). The mouse is finger 0.
// Sources (SDL events in a window, a script in headless runs and tests) push pointer events;
// each frame Scene::Tick turns them into this frame's touch list.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Key codes are SDL scancodes (the window's source); the game names the few it reads.
constexpr int kKeyLeftAlt = 226;  // SDL_SCANCODE_LALT

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, y up
    Vec2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    // A move: the positions the finger passed through since the previous frame, before
    // `position`, in order. A fast stroke is drawn along its real path, not along a chord
    // from one frame's position to the next, whatever the frame rate.
    std::vector<Vec2> trail;
};

class Input {
  public:
    // Event sources.
    void PointerDown(int fingerId, Vec2 pos);
    void PointerMove(int fingerId, Vec2 pos);
    void PointerUp(int fingerId, Vec2 pos);
    void PointerCancel(int fingerId);
    // Mouse position without a button (the pointer shown while recording).
    void SetPointerPosition(Vec2 pos) { pointer_ = pos; }

    // Called once per frame by the Scene: builds touches() from the queued events.
    // A finger that went down and up within one frame still reports Began, then Ended.
    void BeginFrame();
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Vec2 pointerPosition() const { return pointer_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // "Is this finger over a widget": answered by the widget layer when one is installed.
    using OverWidgetQuery = std::function<bool(int fingerId, Vec2 pos)>;
    void SetOverWidgetQuery(OverWidgetQuery q) { overWidget_ = std::move(q); }
    bool IsPointerOverWidget(int fingerId) const;

    // Keyboard state for developer shortcuts (SDL scancodes or any key code of the source).
    void SetKeyDown(int key, bool down);
    bool GetKey(int key) const;
    // The key went down since the previous frame began, even if it is already up again (a
    // quick tap whose press and release arrive together between two frames).
    bool GetKeyDown(int key) const { return pressed_.count(key) > 0; }

    void Clear();

  private:
    enum class Ev { Down, Move, Up, Cancel };
    struct Event {
        Ev kind;
        Vec2 pos;
    };
    struct Finger {
        Vec2 pos;
        bool down = false;
        std::deque<Event> queue;
    };
    std::map<int, Finger> fingers_;
    std::vector<Touch> touches_;
    std::map<int, bool> keys_;
    std::set<int> pressed_, pendingPresses_;
    Vec2 pointer_;
    bool multiTouch_ = true;
    OverWidgetQuery overWidget_;
};

}  // namespace engine
