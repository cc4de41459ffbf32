#pragma once
#include <chrono>
#include <thread>

namespace kelvora::test {

// Looks at a condition every few milliseconds until it holds or limitMs have
// passed, for what gives no event to wait on (another process's windows and
// files); the limit only guards against a hang. Returns the condition's last
// value, so a found thing comes back with it.
template <typename Look>
auto pollUntil(int limitMs, Look look) -> decltype(look()) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    auto result = look();
    if (result || std::chrono::steady_clock::now() >= giveUp) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace kelvora::test
