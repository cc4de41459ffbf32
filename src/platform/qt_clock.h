#pragma once
#include <cstdint>
#include <limits>

#include "core/clock.h"

namespace kelvora {

// The system clocks: UTC and local wall time with milliseconds, and a steady
// millisecond count shared by every instance (it counts from an arbitrary origin
// and never jumps with the wall clock).
class QtClock : public Clock {
 public:
  TimeRecord utcNow() const override;
  TimeRecord localNow() const override;
  std::int64_t steadyMs() const override;

  // The local wall time at a UTC instant in milliseconds since 1970.
  TimeRecord localAt(std::int64_t utcMs) const;

 private:
  // The zone's offset from UTC as found for the second offsetSecond_.
  mutable std::int64_t offsetSecond_ = std::numeric_limits<std::int64_t>::min();
  mutable std::int64_t offsetMs_ = 0;
};

}  // namespace kelvora
