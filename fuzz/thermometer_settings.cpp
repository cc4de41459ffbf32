// Reads arbitrary bytes as kelvora-thermometer.txt. A damaged file gives no
// thermometer; every thermometer taken has a port, a module address of 1 to
// 247, at least one sensor, and sensors whose registers lie in the register
// space without overlapping, each with a finite, non-zero scale.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/thermometer_settings.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kelvora::ThermometerSettingsReading reading = kelvora::parseThermometerSettings(text);
  check(reading.settings.has_value() == reading.problem.empty());
  if (!reading.settings) return 0;
  const kelvora::ThermometerSettings& s = *reading.settings;
  check(!s.port.empty() && s.address >= 1 && s.address <= 247 && !s.sensors.empty());
  for (std::size_t i = 0; i < s.sensors.size(); ++i) {
    const kelvora::ThermometerSensor& a = s.sensors[i];
    const int end = a.reg + kelvora::registerCount(a.kind);
    check(end <= 65536 && std::isfinite(a.scale) && a.scale != 0 && std::isfinite(a.offset));
    for (std::size_t j = 0; j < i; ++j) {
      const kelvora::ThermometerSensor& b = s.sensors[j];
      check(end <= b.reg || b.reg + kelvora::registerCount(b.kind) <= a.reg);
    }
  }
  return 0;
}
