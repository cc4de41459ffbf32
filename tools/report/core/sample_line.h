#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora::report {

// The twelve columns of a sample file, in file order, as its header names them.
inline constexpr std::array<std::string_view, 12> kColumnNames = {
    "日付", "時間", "経過時間", "測定電圧", "終止電圧", "モード", "モード設定値", "測定電流", "測定抵抗", "測定電力",
    "Loadフラグ", "アラーム"};

// Measured values beyond this magnitude cannot come from a load (its readings are
// 32-bit counts of mV, mA, 0.1 W and 0.01 Ω); a line holding one is refused, so
// that no product or sum of the integration can overflow.
inline constexpr double kValueLimit = 1e9;

// The header line after conversion to UTF-8: the column names joined by ",".
const std::string& sampleHeader();

// What the report uses of one data line.
struct Sample {
  std::string_view date;   // "YYYY/MM/DD", a view into the line
  std::string_view clock;  // "hh:mm:ss", a view into the line
  std::int64_t time = 0;     // wall-clock seconds since 1970 of date and clock
  std::int64_t elapsed = 0;  // the elapsed column in seconds
  double volts = 0;
  double endVolts = 0;
  double amps = 0;
  std::int16_t alarm = 0;
};

// Reads one data line (without its line end). On failure returns false and says
// in `why` which column is wrong and how; `out` is then unspecified.
bool parseSampleLine(std::string_view line, Sample& out, std::string& why);

}  // namespace kelvora::report
