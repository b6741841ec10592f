#pragma once
// The coroutine support types. libc++ before 14 (the browser build's) has no <coroutine>,
// only the Coroutines TS header, whose types clang 14 accepts for C++20 coroutines too.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
