/*
 * Turns key text into thermometer settings, and the cells' temperatures into the register words a
 * request reads. The board keeps settings, rises and the stuck sensor's held value behind one
 * mutex, since the emulator's loop changes them while a server thread reads. A request's words are
 * built from rises plus ambient, then the held value, then the open-sensor code.
 */
#include "loadsim/thermometer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>

namespace kelvora::loadsim {
namespace {

// The whole text must be a finite number: 25C stops short of the end, and inf or nan parse but
// fail isfinite.
std::optional<double> toDouble(std::string_view text) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, v);
  if (text.empty() || res.ec != std::errc{} || res.ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long> toWhole(std::string_view text) {
  long v = 0;
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, v);
  if (text.empty() || res.ec != std::errc{} || res.ptr != end) return std::nullopt;
  return v;
}

// A sensor index 0 and up, or -1 / "none" for no sensor.
bool toSensor(std::string_view text, int& out) {
  if (text == "none") {
    out = -1;
    return true;
  }
  const auto v = toWhole(text);
  if (!v || *v < -1 || *v > 4) return false;
  out = static_cast<int>(*v);
  return true;
}

bool setKey(ThermometerSettings& s, std::string_view key, std::string_view value, bool running) {
  if (key == "ambient") {
    const auto v = toDouble(value);
    if (!v || *v < -40 || *v > 150) return false;
    s.ambientCelsius = *v;
    return true;
  }
  if (key == "silent") {
    if (value != "0" && value != "1" && value != "off" && value != "on") return false;
    s.silent = value == "1" || value == "on";
    return true;
  }
  if (key == "open") return toSensor(value, s.openSensor);
  if (key == "stuck") return toSensor(value, s.stuckSensor);
  // The keys below are fixed at start: while running, addr and baud are refused just like an
  // unknown key.
  if (running) return false;
  if (key == "addr") {
    const auto v = toWhole(value);
    if (!v || *v < 1 || *v > 247) return false;
    s.address = static_cast<std::uint8_t>(*v);
    return true;
  }
  if (key == "baud") {
    const auto v = toWhole(value);
    if (!v || *v < 1200 || *v > 115200) return false;
    s.baud = static_cast<std::int32_t>(*v);
    return true;
  }
  return false;
}

bool setKeys(ThermometerSettings& settings, std::string_view pairs, bool running, std::string& error) {
  // Work on a copy, so one bad pair leaves all settings as they were: ambient=30,open=9 fails on
  // open and the ambient does not move.
  ThermometerSettings changed = settings;
  while (!pairs.empty()) {
    const std::size_t comma = pairs.find(',');
    const std::string_view pair = pairs.substr(0, comma);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || !setKey(changed, pair.substr(0, eq), pair.substr(eq + 1), running)) {
      error = "bad thermometer key '" + std::string(pair) + "'";
      return false;
    }
    // An empty rest ends the loop, so a trailing comma is accepted, while an empty pair between
    // two commas has no '=' and fails.
    pairs = comma == std::string_view::npos ? std::string_view{} : pairs.substr(comma + 1);
  }
  settings = changed;
  return true;
}

// Rounded tenths in two's complement: 25.04 gives 250 and -0.5 gives 0xFFFB. The upper clamp ends
// at 32766, one below kOpenSensorCode, so a hot sensor cannot be taken for an open one.
std::uint16_t tenths(double celsius) {
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(celsius, -3276.8, 3276.6) * 10)));
}

}  // namespace

// The path ends at the first comma, so it cannot contain one. It is stored before the keys are
// read and stays set even when they fail.
bool parseThermometerSpec(const std::string& spec, ThermometerSettings& settings, std::string& error) {
  const std::size_t comma = spec.find(',');
  settings.linkPath = spec.substr(0, comma);
  if (settings.linkPath.empty()) {
    error = "--thermometer needs a link path first";
    return false;
  }
  if (comma == std::string::npos) return true;
  return setKeys(settings, std::string_view(spec).substr(comma + 1), false, error);
}

bool setThermometerKeys(ThermometerSettings& settings, std::string_view pairs, std::string& error) {
  return setKeys(settings, pairs, true, error);
}

std::string thermometerKeyHelp() {
  return "  addr=N                the module's Modbus address, 1 to 247 (default 1)\n"
         "  baud=RATE             its speed, 8N1 (default 9600)\n"
         "  ambient=DEGC          the ambient sensor and the cells' start (default 25)\n"
         "  silent=on|off         answer nothing\n"
         "  open=N|none           sensor N reads the open-sensor code 0x7FFF\n"
         "  stuck=N|none          sensor N keeps the value it reads now\n";
}

std::vector<std::uint16_t> intRegisterWords(const std::vector<double>& celsius, int openSensor) {
  std::vector<std::uint16_t> words;
  for (std::size_t i = 0; i < celsius.size(); ++i)
    words.push_back(static_cast<int>(i) == openSensor ? kOpenSensorCode : tenths(celsius[i]));
  return words;
}

// 25.0 is 0x41C80000 as a float, so it goes out as 0x41C8, then 0x0000.
std::vector<std::uint16_t> floatRegisterWords(const std::vector<double>& celsius, int openSensor) {
  std::vector<std::uint16_t> words;
  for (std::size_t i = 0; i < celsius.size(); ++i) {
    const double value = static_cast<int>(i) == openSensor ? kOpenSensorCode / 10.0 : celsius[i];
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    words.push_back(static_cast<std::uint16_t>(bits >> 16));
    words.push_back(static_cast<std::uint16_t>(bits & 0xFFFF));
  }
  return words;
}

std::vector<std::uint16_t> inputRegisterWords(const std::vector<double>& celsius, int openSensor) {
  std::vector<std::uint16_t> words = intRegisterWords(celsius, openSensor);
  // Five sensors give 5 words, 95 zeros and 10 float words, with sensor i's pair at 100 + 2i. More
  // than 100 sensors would lose the end of their int16 block here.
  words.resize(kFloatRegisters, 0);
  const std::vector<std::uint16_t> floats = floatRegisterWords(celsius, openSensor);
  words.insert(words.end(), floats.begin(), floats.end());
  return words;
}

ThermometerSettings ThermometerBoard::settings() const {
  const std::lock_guard lock(mutex_);
  return settings_;
}

bool ThermometerBoard::setKeys(std::string_view pairs, std::string& error) {
  const std::lock_guard lock(mutex_);
  const int wasStuck = settings_.stuckSensor;
  if (!setThermometerKeys(settings_, pairs, error)) return false;
  // A sensor sticks at what it read the moment it stuck.
  const auto stuck = static_cast<std::size_t>(settings_.stuckSensor);
  // Only a change of sensor takes a new value: repeating stuck=2 keeps the old one until
  // stuck=none comes between. All the keys are applied by now, so stuck=0,ambient=30 holds a
  // reading based on the new ambient.
  if (settings_.stuckSensor >= 0 && settings_.stuckSensor != wasStuck) {
    const std::vector<double> now = liveLocked();
    stuckCelsius_ = stuck < now.size() ? now[stuck] : settings_.ambientCelsius;
  }
  return true;
}

void ThermometerBoard::publishRises(const std::vector<double>& riseKelvin) {
  const std::lock_guard lock(mutex_);
  rises_ = riseKelvin;
}

bool ThermometerBoard::silent() const {
  const std::lock_guard lock(mutex_);
  return settings_.silent;
}

// The mutex is not recursive, so this and readingsLocked take no lock and rely on the caller's.
// Rises of 2.5 and 0 at an ambient of 25 give 27.5, 25 and 25.
std::vector<double> ThermometerBoard::liveLocked() const {
  std::vector<double> t;
  for (double rise : rises_) t.push_back(settings_.ambientCelsius + rise);
  t.push_back(settings_.ambientCelsius);
  return t;
}

std::vector<double> ThermometerBoard::readingsLocked() const {
  std::vector<double> t = liveLocked();
  const auto stuck = static_cast<std::size_t>(settings_.stuckSensor);
  if (settings_.stuckSensor >= 0 && stuck < t.size()) t[stuck] = stuckCelsius_;
  return t;
}

std::vector<double> ThermometerBoard::readings() const {
  const std::lock_guard lock(mutex_);
  return readingsLocked();
}

// The open fault is applied after the stuck one, so a sensor with both reads the open code.
std::vector<std::uint16_t> ThermometerBoard::inputRegisters() const {
  const std::lock_guard lock(mutex_);
  return inputRegisterWords(readingsLocked(), settings_.openSensor);
}

}  // namespace kelvora::loadsim
