#include "core/test_option_checks.h"

#include <algorithm>
#include <cmath>

#include "core/full_width.h"
#include "core/load_tables.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/time_text.h"

namespace kelvora {
namespace {

constexpr double kStatusBytes = 2.0 * kFrameSize;  // the request and its reply
constexpr double kBitsPerByte = 10;
constexpr double kTurnaroundMs = 10;
constexpr double kSlowestBaud = 4800;
constexpr int kPollsPerPulse = 2;
constexpr int kTicksPerSharedPoll = 2;

class Checker {
 public:
  explicit Checker(OptionCheck& result) : result_(result) {}

  bool refused() const { return !result_.ok(); }

  void refuse(OptionField field, std::string message) {
    if (refused()) return;
    result_.field = field;
    result_.message = std::move(message);
  }

  // A box where empty and 0 are off and anything else lies in `range`.
  double optional(std::string_view text, OptionRange range, OptionField field, std::string_view name,
                  std::string_view unit) {
    const std::string plain = plainInput(text);
    double value = 0;
    if (plain.empty() || (parseDecimal(plain, value) && value == 0)) return 0;
    if (!parseDecimal(plain, value) || !range.holds(value)) {
      refuse(field, rangeMessage(name, range, unit));
      return 0;
    }
    return value;
  }

  // A box that must hold a number in `range`.
  double required(std::string_view text, OptionRange range, OptionField field, std::string_view name,
                  std::string_view unit) {
    double value = 0;
    if (!parseDecimal(plainInput(text), value) || !range.holds(value)) {
      refuse(field, rangeMessage(name, range, unit));
      return 0;
    }
    return value;
  }

  static std::string rangeMessage(std::string_view name, OptionRange range, std::string_view unit) {
    return std::string(name) + "は " + formatShortDecimal(range.low) + "～" + formatShortDecimal(range.high) + " " +
           std::string(unit) + " で入力してください。";
  }

 private:
  OptionCheck& result_;
};

bool sameMilliamps(double a, double b) { return std::llround(a * 1000) == std::llround(b * 1000); }

void checkPulses(const TestOptionTexts& t, const PulseContext& pulse, TestOptions& o, Checker& check) {
  const OptionRange amps{kPulseAmpsRange.low, std::min(kPulseAmpsRange.high, pulse.maxAmps)};
  if (amps.high < amps.low) {
    check.refuse(OptionField::PulseAmps,
                 "パルス電流の上限（電流制限）が 0 A です。設定画面で電流制限を入力してください。");
  }
  o.PulseAmps = check.required(t.pulseAmps, amps, OptionField::PulseAmps, "パルス電流", "A");
  if (!check.refused() && sameMilliamps(o.PulseAmps, pulse.setpointAmps)) {
    check.refuse(OptionField::PulseAmps, "パルス電流は試験電流 I1（" +
                                             formatNumber(pulse.setpointAmps, Pattern::Fixed3) +
                                             " A）と違う値にしてください。");
  }
  const double shortest = shortestPulseSec(pulse.pollMs);
  if (shortest > kPulseSecRange.high) {
    check.refuse(OptionField::PulseSec, "パルス時間は 2 回分の測定（" + formatShortDecimal(shortest) +
                                            " s）以上が要りますが、上限の " + formatShortDecimal(kPulseSecRange.high) +
                                            " s を超えます。通信間隔を短くしてください。");
  }
  o.PulseSec = check.required(t.pulseSec, {std::max(shortest, kPulseSecRange.low), kPulseSecRange.high},
                              OptionField::PulseSec, "パルス時間", "s");
  o.PulseAtStart = t.pulseAtStart;
  const double minutes = check.optional(t.pulseEveryMin, kPulseEveryMinRange, OptionField::PulseEveryMin, "間隔", "分");
  if (minutes != std::floor(minutes)) {
    check.refuse(OptionField::PulseEveryMin, "間隔は " + formatShortDecimal(kPulseEveryMinRange.low) + "～" +
                                                 formatShortDecimal(kPulseEveryMinRange.high) +
                                                 " 分の整数で入力してください。");
  }
  o.PulseEveryMin = static_cast<std::int32_t>(minutes);
  o.PulseEveryPercent = check.optional(t.pulseEveryPercent, kPulseEveryPercentRange, OptionField::PulseEveryPercent,
                                       "容量ごとの間隔", "%");
  if (!o.PulseAtStart && o.PulseEveryMin == 0 && o.PulseEveryPercent == 0) {
    check.refuse(OptionField::PulseOn, "内部抵抗を測る時期（開始時・間隔・容量ごと）を一つ以上指定してください。");
  }
  if (o.PulseEveryPercent > 0 && o.RatedAh == 0) {
    check.refuse(OptionField::Rated, "容量ごとの測定には定格容量が必要です。定格容量を入力してください。");
  }
}

std::optional<std::int64_t> wholePart(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string plainInput(std::string_view text) {
  std::string plain;
  for (const char c : plainNumberForms(text))
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') plain += c;
  return plain;
}

std::optional<std::int64_t> readDuration(std::string_view text) {
  const std::string plain = plainInput(text);
  std::string_view rest = plain;
  std::int64_t parts[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    const std::size_t colon = rest.find(':');
    const std::string_view part = rest.substr(0, colon);
    // Hours (or plain seconds) take up to 9 digits; minutes and seconds one or two.
    const auto n = wholePart(part, count == 0 ? 9 : 2);
    if (!n || (count > 0 && *n >= 60)) return std::nullopt;
    parts[count++] = *n;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
    if (count == 3) return std::nullopt;
  }
  if (count == 1) return parts[0];
  if (count == 2) return parts[0] * 3600 + parts[1] * 60;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

double pulsePollMs(std::int32_t comTimeMs, std::string_view baud, bool shared) {
  double bitsPerSecond = 0;
  if (!parseDecimal(baud, bitsPerSecond) || bitsPerSecond <= 0) bitsPerSecond = kSlowestBaud;
  const double lineMs = kStatusBytes * kBitsPerByte * 1000 / bitsPerSecond + kTurnaroundMs;
  return std::max(static_cast<double>(comTimeMs), lineMs) * (shared ? kTicksPerSharedPoll : 1);
}

double shortestPulseSec(double pollMs) {
  // A hair below a whole tenth still counts as that tenth: 2 x 250 ms is 0.5 s.
  return std::ceil(kPollsPerPulse * pollMs / 100 - 1e-9) / 10;
}

std::string pulsePollNote(double pollMs) {
  return "パルス中はこのチャンネルを約 " + formatNumber(std::ceil(pollMs - 1e-9), Pattern::Whole) +
         " ms ごとに測ります。\nパルス時間は 2 回分（" + formatShortDecimal(shortestPulseSec(pollMs)) +
         " s）以上にしてください。";
}

PulseContext pulseContext(const State& state, Channel channel) {
  const ChannelSetting& s = state.Setting[channel];
  const std::string* baud = tableEntry(state.Tables.BaudRate, state.Comm.BaudIndex);
  const bool shared = std::any_of(kChannels.begin(), kChannels.end(),
                                  [&](Channel c) { return c != channel && isTrue(state.Setting[c].UseCom); });
  return {.ccMode = s.TestMode == kModeCC,
          .setpointAmps = s.TestData,
          .maxAmps = s.MaxAmp,
          .pollMs = pulsePollMs(state.Comm.ComTime, baud != nullptr ? *baud : std::string(), shared)};
}

OptionCheck checkTestOptions(const TestOptionTexts& t, const TestOptions& previous, const PulseContext& pulse) {
  OptionCheck result;
  Checker check(result);
  TestOptions& o = result.options;
  o = previous;

  o.EndCapacityAh = check.optional(t.endCapacity, kEndCapacityRange, OptionField::EndCapacity, "容量", "Ah");
  o.EndEnergyWh = check.optional(t.endEnergy, kEndEnergyRange, OptionField::EndEnergy, "電力量", "Wh");
  o.EndTimeSec = 0;
  if (!plainInput(t.endTime).empty()) {
    const std::optional<std::int64_t> sec = readDuration(t.endTime);
    if (!sec || (*sec != 0 && !kEndTimeRange.holds(static_cast<double>(*sec)))) {
      check.refuse(OptionField::EndTime, "時間は " + durationText(static_cast<std::int32_t>(kEndTimeRange.low)) + "～" +
                                             durationText(static_cast<std::int32_t>(kEndTimeRange.high)) +
                                             "（時:分:秒）で入力してください。");
    } else {
      o.EndTimeSec = static_cast<std::int32_t>(*sec);
    }
  }

  o.RatedAh = check.optional(t.rated, kRatedRange, OptionField::Rated, "定格容量", "Ah");
  o.PassPercent = check.optional(t.pass, kPassRange, OptionField::Pass, "合格ライン", "%");
  o.ResistanceLimitMilliohm =
      check.optional(t.resistanceLimit, kResistanceLimitRange, OptionField::ResistanceLimit, "内部抵抗上限", "mΩ");
  o.LeadAcid = t.leadAcid;
  // Only a lead-acid cell has a capacity at 25 °C to grade on.
  o.GradeOnC25 = t.leadAcid && t.gradeOnC25;
  if (o.PassPercent > 0 && o.RatedAh == 0) {
    check.refuse(OptionField::Rated, "合格ラインの判定には定格容量が必要です。定格容量を入力してください。");
  }

  if (pulse.ccMode) {
    o.PulseOn = t.pulseOn;
    if (t.pulseOn) checkPulses(t, pulse, o, check);
  }
  if (!result.ok()) result.options = previous;
  return result;
}

TestOptionTexts testOptionTexts(const TestOptions& o) {
  const auto box = [](double v) { return v == 0 ? std::string() : formatShortDecimal(v); };
  TestOptionTexts t;
  t.endCapacity = box(o.EndCapacityAh);
  t.endEnergy = box(o.EndEnergyWh);
  t.endTime = o.EndTimeSec == 0 ? std::string() : durationText(std::max(o.EndTimeSec, 0));
  t.rated = box(o.RatedAh);
  t.pass = box(o.PassPercent);
  t.resistanceLimit = box(o.ResistanceLimitMilliohm);
  t.pulseOn = o.PulseOn;
  t.pulseAmps = box(o.PulseAmps);
  t.pulseSec = formatShortDecimal(o.PulseSec);
  t.pulseAtStart = o.PulseAtStart;
  t.pulseEveryMin = box(o.PulseEveryMin);
  t.pulseEveryPercent = box(o.PulseEveryPercent);
  t.leadAcid = o.LeadAcid;
  t.gradeOnC25 = o.GradeOnC25;
  return t;
}

}  // namespace kelvora
