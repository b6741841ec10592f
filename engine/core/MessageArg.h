#pragma once
// The typed argument of a message sent by name. Holds nothing, a value, or a pointer to a
// game object of any type; a handler asks for the type it expects and gets nullptr on a mismatch.
#include <any>
#include <string>

namespace engine {

class MessageArg {
  public:
    MessageArg() = default;
    template <typename T>
    MessageArg(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose

    bool Empty() const { return !value_.has_value(); }
    // Pointer to the held value when it is exactly a T, else nullptr.
    template <typename T>
    const T* Get() const {
        return std::any_cast<T>(&value_);
    }
    // For arguments passed as pointers: the pointer when it is a T*, else nullptr.
    template <typename T>
    T* GetPtr() const {
        if (auto p = std::any_cast<T*>(&value_)) return *p;
        return nullptr;
    }

  private:
    std::any value_;
};

}  // namespace engine
