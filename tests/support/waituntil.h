// The one wait of the tests on things outside them (a file, a window, a
// child's output): poll a condition against a deadline.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace corvane::test {

// Runs `check` every few milliseconds until it is true or `timeout` has
// passed; `between` runs between checks (a test with a Qt event loop
// processes its events there). True when `check` came true.
inline bool WaitUntil(const std::function<bool()>& check, std::chrono::milliseconds timeout,
                      const std::function<void()>& between = {}) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (between) {
      between();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace corvane::test
