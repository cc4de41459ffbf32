#include "core/sensor_decoding.h"

#include <bit>
#include <cmath>

namespace kelvora {

double rawSensorValue(SensorWordKind kind, std::span<const std::uint16_t> words) {
  switch (kind) {
    case SensorWordKind::Int16: return static_cast<std::int16_t>(words[0]);
    case SensorWordKind::Float32Abcd: return std::bit_cast<float>(std::uint32_t{words[0]} << 16 | words[1]);
    case SensorWordKind::Float32Cdab: return std::bit_cast<float>(std::uint32_t{words[1]} << 16 | words[0]);
  }
  return 0;
}

namespace {

// A float32's code is matched as the float the module sends, so a code written
// with more digits than a float holds still matches.
bool isBurnOutCode(const ThermometerSensor& sensor, double raw) {
  if (!sensor.burnOutCode) return false;
  if (sensor.kind == SensorWordKind::Int16) return raw == *sensor.burnOutCode;
  return static_cast<float>(raw) == static_cast<float>(*sensor.burnOutCode);
}

}  // namespace

SensorDecoding::SensorDecoding(const ThermometerSensor& sensor, std::int64_t frozenAfterMs)
    : sensor_(sensor), frozenAfterMs_(frozenAfterMs) {}

SensorReading SensorDecoding::take(std::optional<std::span<const std::uint16_t>> words, std::int64_t nowMs) {
  // A silent read leaves the words as they stood: a value stuck before and
  // after a gap has been stuck all along.
  if (!words || words->size() < static_cast<std::size_t>(registerCount(sensor_.kind)))
    return {0, SensorFault::Silent, nowMs};
  const std::uint32_t packed =
      sensor_.kind == SensorWordKind::Int16 ? (*words)[0] : (std::uint32_t{(*words)[0]} << 16 | (*words)[1]);
  if (!sameSinceMs_ || packed != lastWords_) {
    lastWords_ = packed;
    sameSinceMs_ = nowMs;
  }
  const double raw = rawSensorValue(sensor_.kind, *words);
  if (isBurnOutCode(sensor_, raw)) return {0, SensorFault::BurnOut, nowMs};
  const double celsius = raw * sensor_.scale + sensor_.offset;
  if (!(celsius >= kSensorLowestCelsius && celsius <= kSensorHighestCelsius))
    return {0, SensorFault::OutOfRange, nowMs};
  if (nowMs - *sameSinceMs_ > frozenAfterMs_) return {0, SensorFault::Frozen, nowMs};
  return {celsius, SensorFault::None, nowMs};
}

}  // namespace kelvora
