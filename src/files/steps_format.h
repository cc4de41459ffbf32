#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace kelvora {

// The step file of a test run by a program, beside its sample file: a header,
// then one line per step run, written when the step ends (the running step's
// at the test's end). CP932 text with CR LF after every line, read-only
// between writes, as the sample files are; the writer is discharge's, the
// reader the report's.
//
//   番号,ラベル,種類,設定値,開始,終了,ステップ時間,終了条件,容量[Ah],電力量[Wh],試験容量[Ah],開始電圧[V],終了電圧[V],休止電圧[V],内部抵抗[mΩ]
//   3,pulse1,pulse,5.000,2026/12/24 16:10:00,2026/12/24 16:10:10,0:00:10,time >= 10 s next
//   ,0.01389,0.1722,1.01389,12.410,12.160,,50.00
//
// 番号 counts the step runs from 1 (a loop step makes no line, a step run
// twice makes two); ラベル is the step's label or empty; 種類 one of
// kStepKindWords; 設定値 the setpoint pushed (A "#0.000" for cc and pulse, W
// "#0.0" for cp, Ω "#0.00" for cr, empty for a rest); 開始 and 終了 local
// "YYYY/MM/DD hh:mm:ss"; ステップ時間 h:mm:ss; 終了条件 the end that was met as
// the program text writes it, or a safety limit's, the end voltage's or the
// test's own end (kStepEndWords); Ah "#0.00000", Wh "#0.0000", the test's Ah
// at the step's end "#0.00000"; the step's first and last voltage "#0.000";
// 休止電圧 a rest's last voltage, 内部抵抗 a pulse's resistance "#0.00", each
// empty otherwise.
inline constexpr std::string_view kStepsHeader =
    "番号,ラベル,種類,設定値,開始,終了,ステップ時間,終了条件,容量[Ah],電力量[Wh],試験容量[Ah],開始電圧[V],終了電圧[V],"
    "休止電圧[V],内部抵抗[mΩ]";
inline constexpr std::size_t kStepsColumnCount = 15;

// The 種類 column of each kind of step that makes a line, in StepKind's order.
inline constexpr std::array<std::string_view, 5> kStepKindWords = {"cc", "cp", "cr", "rest", "pulse"};

// The 終了条件 of a step that ended on none of its own ends.
inline constexpr std::string_view kStepEndLowestVolt = "最低電圧";
inline constexpr std::string_view kStepEndLongestTime = "最長時間";
inline constexpr std::string_view kStepEndMostAh = "最大容量";
inline constexpr std::string_view kStepEndVoltage = "終止電圧";
inline constexpr std::string_view kStepEndByHand = "手動終了";
inline constexpr std::string_view kStepEndTestEnded = "試験終了";

}  // namespace kelvora
