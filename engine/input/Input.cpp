/*
 * Turns pointer and key events, which may arrive at any moment, into a steady picture for each
 * frame. Events wait in a queue per finger until BeginFrame, called once a frame by the Scene,
 * takes from each queue and rebuilds the touch list. A finger yields at most one touch a frame, so
 * a quick tap is spread over several frames rather than lost.
 */
#include "engine/input/Input.h"

namespace engine {

void Input::PointerDown(int id, Vec2 pos) {
    fingers_[id].queue.push_back({Ev::Down, pos});
    if (id == 0) pointer_ = pos;
}
void Input::PointerMove(int id, Vec2 pos) {
    fingers_[id].queue.push_back({Ev::Move, pos});
    if (id == 0) pointer_ = pos;
}
void Input::PointerUp(int id, Vec2 pos) {
    fingers_[id].queue.push_back({Ev::Up, pos});
    if (id == 0) pointer_ = pos;
}
void Input::PointerCancel(int id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) it->second.queue.push_back({Ev::Cancel, it->second.pos});
}

void Input::SetKeyDown(int key, bool down) {
    // A repeated down event for a held key adds no press, and a key released before the next frame
    // still counts as pressed.
    if (down && !GetKey(key)) pendingPresses_.insert(key);
    keys_[key] = down;
}

void Input::BeginFrame() {
    pressed_.swap(pendingPresses_);
    pendingPresses_.clear();
    touches_.clear();
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        const int id = it->first;
        bool remove = false;
        // Moves of a finger that is not down (hover) only update its position.
        while (!f.down && !f.queue.empty() && f.queue.front().kind != Ev::Down) {
            f.pos = f.queue.front().pos;
            f.queue.pop_front();
        }
        if (!f.queue.empty() && f.queue.front().kind == Ev::Down) {
            f.down = true;
            f.pos = f.queue.front().pos;
            f.queue.pop_front();
            touches_.push_back(Touch{id, f.pos, Vec2{}, TouchPhase::Began, {}});
        } else if (f.down) {
            const Vec2 start = f.pos;
            bool moved = false;
            std::vector<Vec2> trail;
            // Joins the waiting moves into one touch. From (10,10), moves to (12,10) and (15,10)
            // give position (15,10), delta (5,0) and a trail holding only (12,10). An Up behind
            // them stays queued for the next frame.
            while (!f.queue.empty() && f.queue.front().kind == Ev::Move) {
                if (moved) trail.push_back(f.pos);
                f.pos = f.queue.front().pos;
                f.queue.pop_front();
                moved = true;
            }
            if (moved) {
                touches_.push_back(
                    Touch{id, f.pos, f.pos - start, TouchPhase::Moved, std::move(trail)});
            } else if (!f.queue.empty() &&
                       (f.queue.front().kind == Ev::Up || f.queue.front().kind == Ev::Cancel)) {
                const Event e = f.queue.front();
                f.queue.pop_front();
                const Vec2 delta = e.pos - f.pos;
                f.pos = e.pos;
                f.down = false;
                touches_.push_back(
                    Touch{id,
                          f.pos,
                          delta,
                          e.kind == Ev::Up ? TouchPhase::Ended : TouchPhase::Canceled,
                          {}});
                // A new Down may already be waiting behind the Up, so the finger is kept until its
                // queue is empty.
                remove = f.queue.empty();
            } else {
                touches_.push_back(Touch{id, f.pos, Vec2{}, TouchPhase::Stationary, {}});
            }
        } else {
            remove = f.queue.empty();
        }
        it = remove ? fingers_.erase(it) : std::next(it);
    }
}

bool Input::IsPointerOverWidget(int fingerId) const {
    if (!overWidget_) return false;
    auto it = fingers_.find(fingerId);
    // Falls back on the pointer of finger 0, which is updated as events arrive; a touch of this
    // frame with the given id takes precedence.
    Vec2 pos = pointer_;
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) pos = t.position;
    if (it != fingers_.end() && touches_.empty()) pos = it->second.pos;
    return overWidget_(fingerId, pos);
}

bool Input::GetKey(int key) const {
    auto it = keys_.find(key);
    return it != keys_.end() && it->second;
}

// Key states and pending presses are left as they are.
void Input::Clear() {
    fingers_.clear();
    touches_.clear();
}

}  // namespace engine
