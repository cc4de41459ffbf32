#pragma once
#include <string>
#include <string_view>

namespace kelvora {

// The internal-resistance file of a test, beside its sample file: the header,
// the test it belongs to, then one line per pulse. CP932 text with CR LF after
// every line, as the sample files are; the writer is discharge's, the reader
// the report's.
//
//   日付,時間,経過時間,電流1[A],電圧1[V],電流2[A],電圧2[V],内部抵抗[mΩ]
//   試験開始,2026/12/24,16:00:05
//   2026/12/24,16:10:05,0:10:00,1.000,12.345,3.000,12.245,50.00
//
// The second line holds the date and time of the sample file's first data line,
// the test's identity as the run journal keeps it: a file of another test under
// the same name (the sample file moved away, the name used again) is never
// taken for this test's. Files written before that line existed have none.
//
// Date and time are local, when the pulse's last reading at I2 was taken; the
// elapsed column is the test clock's text then. Currents and voltages "#0.000",
// the resistance "#0.00".
inline constexpr std::string_view kResistanceHeader =
    "日付,時間,経過時間,電流1[A],電圧1[V],電流2[A],電圧2[V],内部抵抗[mΩ]";
inline constexpr std::string_view kResistanceStartLabel = "試験開始,";

// The identity line of the test whose sample file starts at startStamp ("YYYY/MM/DD,hh:mm:ss").
inline std::string resistanceStartLine(std::string_view startStamp) {
  return std::string(kResistanceStartLabel) + std::string(startStamp);
}

}  // namespace kelvora
