// Work the frame thread hands off: a worker thread on the desktop. A browser gives the game no
// threads, so there the work waits for the first call that asks for its result and runs inside it
// (work whose result is never asked for is never done).
#pragma once

#include <future>
#include <type_traits>
#include <utility>

namespace engine {

template <class F>
std::future<std::invoke_result_t<std::decay_t<F>>> RunInBackground(F&& work) {
#ifdef __EMSCRIPTEN__
  return std::async(std::launch::deferred, std::forward<F>(work));
#else
  return std::async(std::launch::async, std::forward<F>(work));
#endif
}

}  // namespace engine
