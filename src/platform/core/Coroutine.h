#pragma once
// One place that names the coroutine library, because the web toolchain ships it only under
// <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace orb::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace orb::coro
#else
#include <experimental/coroutine>
namespace orb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace orb::coro
#endif
