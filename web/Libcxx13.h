#pragma once
// What the browser build's standard library (libc++ 13) lacks of C++20 and the game uses,
// included ahead of every file of that build. The float <charconv> overloads are in
// engine/core/FloatChars.h, the coroutine types in engine/core/Coroutine.h.
#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000 && !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast between types of one size");
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
