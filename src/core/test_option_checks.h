#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/channel.h"
#include "core/test_options.h"

namespace kelvora {

struct State;

// The checks of the 試験条件 dialog: the texts of its boxes are read, brought
// to numbers and refused with a message that names the field and its range.
// A number box takes blanks anywhere (also the full-width one) and full-width
// digits, point, colon and signs, as a Japanese input method types them; an
// empty box or 0 turns its option off.

// The range of a value when it is on; 0 stands outside it for off.
struct OptionRange {
  double low;
  double high;
  bool holds(double v) const { return v >= low && v <= high; }
};

inline constexpr OptionRange kEndCapacityRange{0.001, 1000};               // Ah
inline constexpr OptionRange kEndEnergyRange{0.001, 100000};               // Wh
inline constexpr OptionRange kEndTimeRange{1, 999 * 3600 + 59 * 60 + 59};  // s, 999:59:59
inline constexpr OptionRange kRatedRange{0.001, 1000};                     // Ah
inline constexpr OptionRange kPassRange{1, 200};                           // % of rated
inline constexpr OptionRange kResistanceLimitRange{0.001, 100000};         // mΩ
inline constexpr OptionRange kPulseAmpsRange{0.001, 30};                   // A; the top is the channel's max current
inline constexpr OptionRange kPulseSecRange{0.1, 60};                      // s; the bottom is two polls
inline constexpr OptionRange kPulseEveryMinRange{1, 1440};                 // min
inline constexpr OptionRange kPulseEveryPercentRange{0.1, 100};            // % of rated

// The boxes of the dialog for one channel, as typed.
struct TestOptionTexts {
  std::string endCapacity;
  std::string endEnergy;
  std::string endTime;  // h:mm:ss, h:mm or seconds
  std::string rated;
  std::string pass;
  std::string resistanceLimit;
  bool pulseOn = false;
  std::string pulseAmps;
  std::string pulseSec;
  bool pulseAtStart = false;
  std::string pulseEveryMin;
  std::string pulseEveryPercent;
  bool leadAcid = false;
  bool gradeOnC25 = false;
  bool operator==(const TestOptionTexts&) const = default;
};

// The box a refusal points at.
enum class OptionField {
  EndCapacity,
  EndEnergy,
  EndTime,
  Rated,
  Pass,
  ResistanceLimit,
  PulseOn,
  PulseAmps,
  PulseSec,
  PulseEveryMin,
  PulseEveryPercent,
};

// What the pulse checks need of the channel's settings.
struct PulseContext {
  bool ccMode = false;      // pulses are measured in CC only
  double setpointAmps = 0;  // the CC setpoint, I1
  double maxAmps = 0;       // the channel's current limit (ChannelSetting.MaxAmp)
  double pollMs = 0;        // pulsePollMs of the line
};

// The checked options, or the first refusal: its box and its message.
struct OptionCheck {
  TestOptions options;
  std::optional<OptionField> field;
  std::string message;
  bool ok() const { return !field.has_value(); }
};

// Reads every box. Where the pulse boxes do not apply (pulses off, or a mode
// other than CC, in which the dialog disables them) their values stay those of
// `previous`, with pulses off when they were turned off.
OptionCheck checkTestOptions(const TestOptionTexts& texts, const TestOptions& previous, const PulseContext& pulse);

// The boxes' texts of stored options: off as an empty box, the time as h:mm:ss.
TestOptionTexts testOptionTexts(const TestOptions& options);

// The context of a channel as the state holds it now: its poll is shared when
// another channel's communication is on.
PulseContext pulseContext(const State& state, Channel channel);

// How often a pulsing channel is read. A poll tick takes ComTime, or a status
// transaction (26 bytes out and 26 back, 10 bits a byte, at `baud`, and about
// 10 ms of turnaround) where that takes longer; a baud rate that is no number
// counts as the slowest, 4800. The pulse's ticks alternate with the other
// channels': it is read every second tick while another channel's communication
// is on (`shared`), every tick when it is alone; pulses of several channels at
// the same time share the pulse's ticks.
double pulsePollMs(std::int32_t comTimeMs, std::string_view baud, bool shared);
// The shortest pulse: two polls, in tenths of a second rounded up.
double shortestPulseSec(double pollMs);
// The dialog's note on it: "パルス中はこのチャンネルを約 250 ms ごとに測ります。\n
// パルス時間は 2 回分（0.5 s）以上にしてください。"
std::string pulsePollNote(double pollMs);

// Seconds of "h:mm:ss", "h:mm" or a plain whole count of seconds (after the
// lenient clean-up); nothing for any other text or a part out of range.
std::optional<std::int64_t> readDuration(std::string_view text);

// The text with blanks taken out and full-width digits and signs made plain.
std::string plainInput(std::string_view text);

}  // namespace kelvora
