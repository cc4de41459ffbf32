#pragma once
#include <cstdint>

namespace kelvora {

// The window system's event loop as seen from inside a blocking wait.
class EventPump {
 public:
  virtual ~EventPump() = default;
  // Processes the events that are pending, once. When none is pending, sleeps until
  // one arrives or the steady clock reaches deadlineMs, whichever comes first.
  // Never spins.
  virtual void pumpOnce(std::int64_t deadlineMs) = 0;
};

}  // namespace kelvora
