#pragma once
// The one rule for the scene-wide one-of-a-kind objects (the managers, the views, the pools):
// the first object of a kind to claim its slot becomes the current one, a second one is ignored,
// and the current one clears the slot when it goes. A test that wants a fresh start sets the
// slot to nullptr.
namespace engine {

// Makes `self` current when the slot is free. True when `self` has just become current; false
// when the slot was already taken (by another object, or by `self` in an earlier claim).
template <typename Slot, typename Self>
bool ClaimCurrent(Slot*& slot, Self* self) {
    if (slot) return false;
    slot = self;
    return true;
}

// Frees the slot when `self` holds it; another object's claim stays.
template <typename Slot, typename Self>
void ReleaseCurrent(Slot*& slot, Self* self) {
    if (slot == self) slot = nullptr;
}

}  // namespace engine
