#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "core/temperature.h"
#include "core/thermometer_sensor.h"

namespace kelvora {

// The readable span of a sensor: -40 to 150 °C. A value outside is a fault of
// the probe or its wiring, not a temperature.
inline constexpr double kSensorLowestCelsius = -40;
inline constexpr double kSensorHighestCelsius = 150;

// The raw value in a sensor's registers (registerCount(kind) words from its
// first one): an int16's signed whole number, or a float32 in its word order.
double rawSensorValue(SensorWordKind kind, std::span<const std::uint16_t> words);

// Turns one sensor's register words, read after read, into its readings: the
// raw value × scale + offset, or the fault that stops it from being one. The
// burn-out code reads as BurnOut, a temperature outside the readable span (or
// no number at all) as OutOfRange, the same words for longer than frozenAfterMs
// as Frozen, and no answer as Silent. A faulty reading keeps no temperature: its
// celsius is 0 and never counts as one.
class SensorDecoding {
 public:
  SensorDecoding(const ThermometerSensor& sensor, std::int64_t frozenAfterMs);

  // The sensor's reading at nowMs (the steady clock) from its words, or
  // nothing when the module did not answer.
  SensorReading take(std::optional<std::span<const std::uint16_t>> words, std::int64_t nowMs);

 private:
  ThermometerSensor sensor_;
  std::int64_t frozenAfterMs_;
  // The words last heard and since when they have stood unchanged.
  std::uint32_t lastWords_ = 0;
  std::optional<std::int64_t> sameSinceMs_;
};

}  // namespace kelvora
