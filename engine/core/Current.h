#pragma once
// The one rule for the scene-wide one-of-a-kind objects (the managers, the views, the pools, the
// seams between layers): each kind keeps its current object in one `Current<T>` slot, declared
// beside the class (`static inline engine::Current<T> instance;`). The first object of a kind to
// claim the slot becomes the current one, a second one is ignored, and the current one clears
// the slot when it goes. Tests start from a known slot with Reset.
//
// Two ways to read a slot, and the caller picks the one that says what it means:
//   if (T* t = T::instance)  the object may be absent and that is normal (a run without
//                            screens, a shell that is not installed): nothing is reported.
//   T::instance.Need()       the caller cannot do its job without it: a missing object is a
//                            wiring mistake, which asserts in debug builds and in release logs
//                            one error line (once per kind) and gives nullptr to skip the work.
//   T::instance->...         the same as Need(), for callers that go on to use it at once.
#include <cstddef>
#include <string_view>

namespace engine {

// Reports a needed slot found empty: aborts with the kind's name in debug builds; in release
// logs "no current <kind>" the first time `reported` is false and sets it.
void ReportMissingCurrent(std::string_view kind, bool& reported);

// The readable name of T ("GameManager", "ads::MyRate"), for the report above.
template <typename T>
constexpr std::string_view KindName() {
    std::string_view f = __PRETTY_FUNCTION__;
    const std::size_t start = f.find("T = ") + 4;
    const std::size_t end = f.find_first_of(";]", start);
    return f.substr(start, end - start);
}

template <typename T>
class Current {
  public:
    constexpr Current() = default;
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;
    // A slot is claimed, never assigned; a test puts its stand-in in place with Reset.
    Current& operator=(T*) = delete;

    // The current object, or nullptr, quietly.
    T* get() const { return object_; }
    operator T*() const { return object_; }

    // The current object for a caller that needs it (see the top of this file).
    T* Need() const {
        if (!object_) ReportMissingCurrent(KindName<T>(), reported_);
        return object_;
    }
    T* operator->() const { return Need(); }
    T& operator*() const { return *Need(); }

    // Makes `self` current when the slot is free. True when `self` has just become current;
    // false when the slot was already taken (by another object, or by `self` earlier).
    bool Claim(T* self) {
        if (object_) return false;
        object_ = self;
        return true;
    }
    // Frees the slot when `self` holds it; another object's claim stays.
    void Release(const T* self) {
        if (object_ == self) object_ = nullptr;
    }
    // Tests only: empties the slot, or puts a stand-in in it.
    void Reset(T* to = nullptr) { object_ = to; }

  private:
    T* object_ = nullptr;
    mutable bool reported_ = false;
};

}  // namespace engine
