#pragma once

// The coroutine support names, whichever header the standard library has them in: older
// libc++ (the web build's) keeps them in <experimental/coroutine>. Code names them
// `engine::coro::coroutine_handle` and so on.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
// The compiler finds the experimental names and warns at every coroutine body of the file, so
// the warning stays off for the rest of the translation unit.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
