#pragma once
#include <cstdint>
#include <optional>

#include "core/channel.h"
#include "core/temperature.h"

namespace kelvora {

// How a sensor's value sits in the module's input registers.
enum class SensorWordKind : std::int8_t {
  Int16,        // one register, a signed whole number (in 0.1 °C on most modules)
  Float32Abcd,  // two registers, an IEEE float, the high word first
  Float32Cdab,  // two registers, an IEEE float, the low word first
};

struct ThermometerSensor {
  SensorPlace place = SensorPlace::T1;
  Channel channel = kCh1;
  std::uint16_t reg = 0;  // the input register it starts at
  SensorWordKind kind = SensorWordKind::Int16;
  double scale = 0.1;  // °C = raw × scale + offset
  double offset = 0;
  // The raw value the module gives for an open probe (an int16's whole number
  // or a float32's value), nothing when the module has none.
  std::optional<double> burnOutCode;
  bool operator==(const ThermometerSensor&) const = default;
};

// The registers a sensor's value takes: 1 for an int16, 2 for a float32.
constexpr int registerCount(SensorWordKind kind) { return kind == SensorWordKind::Int16 ? 1 : 2; }

}  // namespace kelvora
