#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/numbers.h"

namespace kelvora {

// The sample files' format, for the code that writes them and the code that
// reads them back: twelve columns in this order, a header line of their names
// joined by ",", then one data line per sample with the fields joined by ",".
enum class SampleColumn {
  Date,      // "YYYY/MM/DD", local date
  Clock,     // "hh:mm:ss", local time
  Elapsed,   // the test clock's "h:mm:ss", "0" on the start line
  Volts,     // measured voltage
  EndVolts,  // the channel's end voltage setting
  Mode,      // the mode name the load reports
  Setpoint,  // the active setpoint in the pattern of the reported mode, empty without one
  Amps,      // measured current
  Ohms,      // measured resistance
  Watts,     // measured power
  LoadFlag,  // "ON", "OFF" or empty
  Alarm,     // the alarm code as a plain decimal integer
};

inline constexpr std::size_t kSampleColumnCount = 12;

inline constexpr std::array<std::string_view, kSampleColumnCount> kSampleColumnNames = {
    "日付",         "時間",     "経過時間", "測定電圧", "終止電圧",   "モード",
    "モード設定値", "測定電流", "測定抵抗", "測定電力", "Loadフラグ", "アラーム"};

// The header line in UTF-8 (the file holds it in CP932).
const std::string& sampleHeader();

inline constexpr std::string_view sampleColumnName(SampleColumn column) {
  return kSampleColumnNames[static_cast<std::size_t>(column)];
}

// The number pattern of each measured column.
inline constexpr Pattern kVoltsPattern = Pattern::Fixed3;
inline constexpr Pattern kAmpsPattern = Pattern::Fixed3;
inline constexpr Pattern kOhmsPattern = Pattern::Fixed2;
inline constexpr Pattern kWattsPattern = Pattern::Fixed1;

// The texts of the load flag column.
inline constexpr std::string_view kLoadOnText = "ON";
inline constexpr std::string_view kLoadOffText = "OFF";

// The elapsed column of the line written when a test starts.
inline constexpr std::string_view kStartElapsedText = "0";

}  // namespace kelvora
