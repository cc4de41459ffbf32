#pragma once
#include <cstdint>

namespace kelvora {

// The window system's event loop as seen from inside a blocking wait.
class EventPump {
 public:
  virtual ~EventPump() = default;
  // Processes the events that are pending, once: timers, the serial port's and the
  // window system's own events, but no user input (mouse, keys), which waits until
  // a later turn of the event loop outside the wait. So no operator's handler, and
  // no question it asks, ever runs inside the wait. When nothing is pending, sleeps
  // until an event arrives or the steady clock reaches deadlineMs, whichever comes
  // first. Never spins.
  virtual void pumpOnce(std::int64_t deadlineMs) = 0;
  // The wait is over: the user input it held back runs at the next turn of the
  // event loop.
  virtual void endWait() = 0;
};

}  // namespace kelvora
