#pragma once
#include <cstdint>

namespace kelvora {

// A broken-down time. dayOfWeek counts from Sunday = 0.
struct TimeRecord {
  int year = 0, month = 0, dayOfWeek = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The three clocks the program reads.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeRecord utcNow() const = 0;
  virtual TimeRecord localNow() const = 0;
  // Milliseconds on a clock that never restarts or jumps.
  virtual std::int64_t steadyMs() const = 0;
};

}  // namespace kelvora
