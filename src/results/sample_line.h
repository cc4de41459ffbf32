#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

// Measured values beyond this magnitude cannot come from a load (its readings are
// 32-bit counts of mV, mA, 0.1 W and 0.01 Ω); a line holding one is refused, so
// that no product or sum of the integration can overflow.
inline constexpr double kValueLimit = 1e9;

// The load flag column: "ON", "OFF", or empty when the program had no status
// of the load yet.
enum class LoadFlag { On, Off, Unknown };

// What the figures use of one data line.
struct Sample {
  std::string_view date;     // "YYYY/MM/DD", a view into the line
  std::string_view clock;    // "hh:mm:ss", a view into the line
  std::int64_t time = 0;     // wall-clock seconds since 1970 of date and clock
  std::int64_t elapsed = 0;  // the elapsed column in seconds
  double volts = 0;
  double endVolts = 0;
  double amps = 0;
  LoadFlag load = LoadFlag::Unknown;
  std::int16_t alarm = 0;
};

// Whether the load drew current at the line: its flag says ON, or, where the
// flag is empty, it measured a current. The start line and the lines before
// the load comes on (flag OFF) did not.
bool drewCurrent(const Sample& sample);

// Reads one data line (without its line end). On failure returns false and says
// in `why` which column is wrong and how; `out` is then unspecified. A line that
// is well formed but holds a reading no load can report (a negative current,
// 99999999.999 A) fails too, so that it stays out of every figure.
bool parseSampleLine(std::string_view line, Sample& out, std::string& why);

}  // namespace kelvora
