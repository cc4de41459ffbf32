#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/thermometer_sensor.h"

namespace kelvora {

// The thermometer module on a port of its own, kept in a file of its own in the
// program folder. Without the file there is no thermometer.
inline constexpr const char* kThermometerSettingsName = "kelvora-thermometer.txt";

enum class SerialParity : std::int8_t { None, Even, Odd };

struct ThermometerSettings {
  std::string port;  // "COMn" as the load port is named, or a device path
  std::int32_t baudRate = 9600;
  SerialParity parity = SerialParity::None;
  std::int8_t stopBits = 1;
  std::uint8_t address = 1;  // the module's Modbus address, 1 to 247
  std::int32_t cycleMs = 1000;
  std::int32_t frozenAfterS = 300;
  std::vector<ThermometerSensor> sensors;
  bool operator==(const ThermometerSettings&) const = default;
};

struct ThermometerSettingsReading {
  // Nothing without the file or with a damaged one.
  std::optional<ThermometerSettings> settings;
  std::string problem;  // not empty for a damaged file
};

// A kelvora-thermometer.txt text: the line "Kelvora thermometer 1", then
// key=value lines (empty lines and lines that start with '#' skipped; LF or
// CR LF):
//   port=COM3 or port=/dev/ttyUSB1   (needed)
//   baud=9600  parity=none|even|odd  stopbits=1|2  address=1..247
//   cycle_ms=100..60000 (1000)  frozen_after_s=1..86400 (300)
//   sensor=<T1..T5|ambient> channel=CH1..CH4 register=0..65535
//          kind=int16|float32-abcd|float32-cdab scale=<decimal> offset=<decimal>
//          burnout=<decimal or 0x hex word>
// one sensor line per sensor (at least one), its fields separated by spaces,
// each field after the place optional (CH1, register 0, int16, scale 0.1 for
// an int16 and 1 for a float32, offset 0, no burn-out code). An unknown key, a
// value that does not read, two sensors on one register or another first line
// damages the file, and the problem names the key.
ThermometerSettingsReading parseThermometerSettings(std::string_view text);
// The settings of the program folder: no thermometer without the file.
ThermometerSettingsReading readThermometerSettings(const std::filesystem::path& folder);

}  // namespace kelvora
