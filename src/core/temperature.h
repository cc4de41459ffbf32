#pragma once
#include <cstdint>

namespace kelvora {

// What is wrong with a temperature sensor's reading, None when it reads. A
// sensor at fault gives no temperature: its celsius is never taken for one.
enum class SensorFault : std::int8_t {
  None,
  Silent,      // the module gave no answer for it
  BurnOut,     // the module's open-circuit code: the probe is open
  OutOfRange,  // outside -40 to 150 °C
  Frozen,      // the same value for longer than the settings allow
};

// Where a sensor sits: on a cell's surface (T1 to T5) or in the room.
enum class SensorPlace : std::int8_t { T1, T2, T3, T4, T5, Ambient };

// A sensor's latest reading: its temperature when fault is None, and when (on
// the steady clock) it was read. It starts Silent: nothing heard is no reading.
struct SensorReading {
  double celsius = 0;
  SensorFault fault = SensorFault::Silent;
  std::int64_t atSteadyMs = 0;
};

}  // namespace kelvora
