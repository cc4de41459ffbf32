/*
 * Reads the thermometer's settings file into a ThermometerSettings, or into a Japanese message
 * that says why it was refused. readThermometerSettings loads the text and hands it to
 * parseThermometerSettings, which checks the first line and then sends each key=value line to
 * sensorOf, for a sensor, or to take, for the rest. The small parsers return nothing on bad input
 * and the first failure ends the parse, so the result holds complete settings or none. What needs
 * the whole file, a port and at least one sensor, is checked after the last line.
 */
#include "files/thermometer_settings.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/numbers.h"
#include "files/atomic_file.h"
#include "files/text_lines.h"

namespace kelvora {
namespace {

constexpr std::string_view kVersionLine = "Kelvora thermometer 1";
constexpr std::size_t kMaxBytes = 16384;
// More sensors than any module has channels for: a runaway file stops here.
constexpr std::size_t kMaxSensors = 64;

// The reason stands in parentheses after the file name: damaged("baud") gives
// "kelvora-thermometer.txt を読めません (baud)。温度は読みません。"
std::string damaged(std::string_view why) {
  return std::string(kThermometerSettingsName) + " を読めません (" + std::string(why) + ")。温度は読みません。";
}

// A whole decimal number from..to, nothing else.
std::optional<std::int64_t> wholeIn(std::string_view text, std::int64_t from, std::int64_t to) {
  std::int64_t value = 0;
  // from_chars skips no spaces, takes no '+' and reports overflow as an error. It stops at the
  // first character that is no digit, so "12x" reads as 12 with end before the x; the comparison
  // of end below is what refuses it.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < from || value > to)
    return std::nullopt;
  return value;
}

std::optional<double> finiteDecimal(std::string_view text) {
  double value = 0;
  // Infinity and NaN are turned away here, whatever parseDecimal takes, so neither reaches a
  // scale, an offset or a burn-out code.
  if (!parseDecimal(text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A burn-out code: a decimal, or a register word written 0x0000 to 0xFFFF
// (read as the signed int16 it holds).
std::optional<double> burnOutCode(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    unsigned word = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), word, 16);
    // At most four digits keep the word within 0xFFFF, so the cast to uint16 below loses nothing.
    // "0x" with no digits is refused too.
    if (text.empty() || text.size() > 4 || error != std::errc{} || end != text.data() + text.size())
      return std::nullopt;
    // The bits are kept and read as signed: 0x7FFF gives 32767, 0x8000 gives -32768 and 0xFFFF
    // gives -1.
    return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(word)));
  }
  return finiteDecimal(text);
}

std::optional<SensorPlace> placeOf(std::string_view text) {
  // The index of a name becomes the enum value ("T1" is 0, "ambient" is 5), so this list must keep
  // the order of SensorPlace.
  constexpr std::string_view kNames[] = {"T1", "T2", "T3", "T4", "T5", "ambient"};
  for (int i = 0; i < 6; ++i)
    if (text == kNames[i]) return static_cast<SensorPlace>(i);
  return std::nullopt;
}

std::optional<Channel> channelOf(std::string_view text) {
  for (Channel ch : kChannels)
    if (text == channelName(ch)) return ch;
  return std::nullopt;
}

std::optional<SensorWordKind> kindOf(std::string_view text) {
  if (text == "int16") return SensorWordKind::Int16;
  if (text == "float32-abcd") return SensorWordKind::Float32Abcd;
  if (text == "float32-cdab") return SensorWordKind::Float32Cdab;
  return std::nullopt;
}

// The next field of a sensor line, separated by spaces.
std::string_view takeField(std::string_view& text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  // Leading spaces are gone by now, so an empty field means that nothing is left; sensorOf ends
  // its loop on that. The space after the field stays in text for the next call to skip.
  const std::size_t end = text.find(' ');
  const std::string_view field = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  return field;
}

// A sensor line's fields after "sensor="; the problem names the field that
// does not read.
std::optional<ThermometerSensor> sensorOf(std::string_view text, std::string& problem) {
  // Set before each step that can fail, so that a bare return leaves the right name behind;
  // cleared only on success.
  problem = "sensor";
  const std::optional<SensorPlace> place = placeOf(takeField(text));
  if (!place) return std::nullopt;
  ThermometerSensor sensor;
  sensor.place = *place;
  // Kept apart from the sensor until every field is read: the default depends on the kind, which
  // may come later on the line.
  std::optional<double> scale;
  for (std::string_view field = takeField(text); !field.empty(); field = takeField(text)) {
    const std::size_t equals = field.find('=');
    const std::string_view key = field.substr(0, equals);
    // A field without '=' is taken as a key with an empty value.
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : field.substr(equals + 1);
    problem = "sensor " + std::string(key);
    if (key == "channel") {
      const std::optional<Channel> channel = channelOf(value);
      if (!channel) return std::nullopt;
      sensor.channel = *channel;
    } else if (key == "register") {
      const std::optional<std::int64_t> reg = wholeIn(value, 0, 65535);
      if (!reg) return std::nullopt;
      sensor.reg = static_cast<std::uint16_t>(*reg);
    } else if (key == "kind") {
      const std::optional<SensorWordKind> kind = kindOf(value);
      if (!kind) return std::nullopt;
      sensor.kind = *kind;
    } else if (key == "scale") {
      scale = finiteDecimal(value);
      if (!scale || *scale == 0) return std::nullopt;
    } else if (key == "offset") {
      const std::optional<double> offset = finiteDecimal(value);
      if (!offset) return std::nullopt;
      sensor.offset = *offset;
    } else if (key == "burnout") {
      sensor.burnOutCode = burnOutCode(value);
      if (!sensor.burnOutCode) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  sensor.scale = scale.value_or(sensor.kind == SensorWordKind::Int16 ? 0.1 : 1.0);
  problem = "register";
  // The last register the sensor uses must be 65535 or lower. An int16 at 65535 gives 65536 and
  // passes; a float32 there, over two registers, gives 65537 and is refused.
  if (sensor.reg + registerCount(sensor.kind) > 65536) return std::nullopt;
  problem.clear();
  return sensor;
}

// Compares the half-open register ranges of two sensors. A float32 at 10 covers 10 and 11, so it
// overlaps an int16 at 11 but not one at 12.
bool overlap(const ThermometerSensor& a, const ThermometerSensor& b) {
  return a.reg < b.reg + registerCount(b.kind) && b.reg < a.reg + registerCount(a.kind);
}

// Takes one key's value; false when the key is unknown or the value does not read.
bool take(ThermometerSettings& s, std::string_view key, std::string_view value) {
  if (key == "port") {
    s.port = std::string(value);
    return !value.empty();
  }
  if (key == "parity") {
    if (value == "none")
      s.parity = SerialParity::None;
    else if (value == "even")
      s.parity = SerialParity::Even;
    else if (value == "odd")
      s.parity = SerialParity::Odd;
    else
      return false;
    return true;
  }
  struct Whole {
    std::string_view key;
    std::int64_t from, to;
  };
  // The ranges also keep the casts below lossless: 247 fits a uint8 and 921600 an int32. A new key
  // needs a row here and an assignment in the loop; with the row alone its value would be accepted
  // and dropped.
  static constexpr Whole kWholes[] = {{"baud", 300, 921600},
                                      {"stopbits", 1, 2},
                                      {"address", 1, 247},
                                      {"cycle_ms", 100, 60000},
                                      {"frozen_after_s", 1, 86400}};
  for (const Whole& w : kWholes) {
    if (key != w.key) continue;
    const std::optional<std::int64_t> n = wholeIn(value, w.from, w.to);
    if (!n) return false;
    if (key == "baud") s.baudRate = static_cast<std::int32_t>(*n);
    if (key == "stopbits") s.stopBits = static_cast<std::int8_t>(*n);
    if (key == "address") s.address = static_cast<std::uint8_t>(*n);
    if (key == "cycle_ms") s.cycleMs = static_cast<std::int32_t>(*n);
    if (key == "frozen_after_s") s.frozenAfterS = static_cast<std::int32_t>(*n);
    return true;
  }
  return false;
}

}  // namespace

ThermometerSettingsReading parseThermometerSettings(std::string_view text) {
  if (takeLine(text) != kVersionLine) return {{}, damaged("1行目が \"Kelvora thermometer 1\" ではありません")};
  ThermometerSettings settings;
  // A key given twice keeps its last value, while sensor lines add up.
  while (!text.empty()) {
    const std::string_view line = takeLine(text);
    if (line.empty() || line.starts_with('#')) continue;
    // Only the first '=' splits the line, so "sensor=T1 register=3" leaves "T1 register=3" as the
    // value. Nothing is trimmed: "port =COM3" has the unknown key "port ".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {{}, damaged("= のない行")};
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "sensor") {
      std::string problem;
      const std::optional<ThermometerSensor> sensor = sensorOf(value, problem);
      if (!sensor) return {{}, damaged(problem)};
      for (const ThermometerSensor& other : settings.sensors)
        if (overlap(*sensor, other)) return {{}, damaged("sensor register が重なっています")};
      // Checked before the push, so the 64th sensor is still taken and the 65th damages the file.
      if (settings.sensors.size() == kMaxSensors) return {{}, damaged("sensor が多すぎます")};
      settings.sensors.push_back(*sensor);
    } else if (!take(settings, key, value)) {
      return {{}, damaged(key)};
    }
  }
  if (settings.port.empty()) return {{}, damaged("port がありません")};
  if (settings.sensors.empty()) return {{}, damaged("sensor がありません")};
  return {std::move(settings), {}};
}

ThermometerSettingsReading readThermometerSettings(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kThermometerSettingsName;
  std::error_code error;
  // A missing file gives neither settings nor a problem. When the check itself fails, the read
  // below goes ahead, so that an error is not mistaken for a program without a thermometer.
  if (!std::filesystem::exists(file, error) && !error) return {};
  const std::optional<std::string> text = readSmallFile(file, kMaxBytes);
  if (!text) return {{}, damaged("読み込めないファイル")};
  return parseThermometerSettings(*text);
}

}  // namespace kelvora
