#pragma once
#include <optional>
#include <string>

namespace kelvora {

// Keeps the PC awake while tests run: the machine may not suspend or idle into
// sleep while the guard is held.
class SleepGuard {
 public:
  virtual ~SleepGuard() = default;
  // Holds (true) or releases (false) the lock; calling it again with the same
  // value changes nothing. Returns a one-line message (Japanese, for the
  // notices) when the lock could not be taken, once per failed attempt; nothing
  // when it was taken or released.
  virtual std::optional<std::string> setHeld(bool held) = 0;
};

}  // namespace kelvora
