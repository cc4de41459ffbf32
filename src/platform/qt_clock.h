#pragma once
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
};

}  // namespace kelvora
