#pragma once
#include <cstdint>

#include "core/numbers.h"

namespace kelvora {

// The units the frames carry their numbers in, one table for both ways: the
// settings staged into a frame (poll) and the status a reply brings (device).
struct DeviceUnit {
  std::int32_t perUnit;  // device units in one engineering unit
  Pattern decimals;      // the engineering unit's decimals one device unit keeps
};

inline constexpr DeviceUnit kCurrentUnit{1000, Pattern::Fixed3};    // mA
inline constexpr DeviceUnit kVoltageUnit{1000, Pattern::Fixed3};    // mV
inline constexpr DeviceUnit kPowerUnit{10, Pattern::Fixed1};        // 0.1 W
inline constexpr DeviceUnit kResistanceUnit{100, Pattern::Fixed2};  // 0.01 ohm

// The unit of a mode's setpoint: current for CC, power for CP, resistance for
// CR; nullptr for mode 0 and for numbers no load reports.
const DeviceUnit* setpointUnit(long mode);

// A value in device units, rounded half to even and clamped into a two-byte
// frame field (0..65535).
std::int32_t toDeviceWord(double value, const DeviceUnit& unit);
// A raw device value in engineering units: the quotient through the pattern that
// keeps exactly the unit's decimals, so the double is the one nearest to the
// decimal quotient.
double fromDevice(std::int32_t raw, const DeviceUnit& unit);

}  // namespace kelvora
