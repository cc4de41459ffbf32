#include "report/core/sample_line.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "core/numbers.h"
#include "report/core/civil_time.h"

namespace kelvora::report {
namespace {

enum Column { kDate, kClock, kElapsed, kVolts, kEndVolts, kMode, kSetpoint, kAmps, kOhms, kWatts, kLoadFlag, kAlarm };

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of text made only of 1 to `maxDigits` decimal digits.
std::optional<std::int64_t> digitsValue(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Three numbers of firstWidth, two and two digits joined by sep: "2024/05/01", "10:00:05".
bool splitFixed(std::string_view text, char sep, std::size_t firstWidth, int (&parts)[3]) {
  if (text.size() != firstWidth + 6 || text[firstWidth] != sep || text[firstWidth + 3] != sep) return false;
  const std::string_view pieces[3] = {text.substr(0, firstWidth), text.substr(firstWidth + 1, 2),
                                      text.substr(firstWidth + 4, 2)};
  for (int i = 0; i < 3; ++i) {
    const auto v = digitsValue(pieces[i], pieces[i].size());
    if (!v) return false;
    parts[i] = static_cast<int>(*v);
  }
  return true;
}

// "h:mm:ss" with any number of hour digits up to nine, or the "0" of a start line.
std::optional<std::int64_t> elapsedSeconds(std::string_view text) {
  if (text == "0") return 0;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || text.size() - colon != 6 || text[colon + 3] != ':') return std::nullopt;
  const auto hours = digitsValue(text.substr(0, colon), 9);
  const auto minutes = digitsValue(text.substr(colon + 1, 2), 2);
  const auto seconds = digitsValue(text.substr(colon + 4, 2), 2);
  if (!hours || !minutes || !seconds || *minutes > 59 || *seconds > 59) return std::nullopt;
  return *hours * 3600 + *minutes * 60 + *seconds;
}

bool measuredValue(std::string_view text, double& out) {
  return parseDecimal(text, out) && std::fabs(out) <= kValueLimit;
}

std::optional<std::int16_t> alarmCode(std::string_view text) {
  std::int32_t value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

bool fail(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

std::string columnProblem(Column column, std::string_view what) {
  std::string text = "column ";
  text += formatNumber(static_cast<std::int64_t>(column) + 1, Pattern::Whole);
  text += " (";
  text += kColumnNames[column];
  text += ") ";
  text += what;
  return text;
}

}  // namespace

const std::string& sampleHeader() {
  static const std::string header = [] {
    std::string joined;
    for (std::string_view name : kColumnNames) {
      if (!joined.empty()) joined += ',';
      joined += name;
    }
    return joined;
  }();
  return header;
}

bool parseSampleLine(std::string_view line, Sample& out, std::string& why) {
  std::array<std::string_view, kColumnNames.size()> field;
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    if (count < field.size()) field[count] = line.substr(start, comma - start);
    ++count;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count != field.size()) {
    return fail(why, formatNumber(static_cast<std::int64_t>(count), Pattern::Whole) +
                         (count == 1 ? " column" : " columns") + " instead of 12");
  }

  int date[3];
  int clock[3];
  if (!splitFixed(field[kDate], '/', 4, date)) return fail(why, columnProblem(kDate, "is not YYYY/MM/DD"));
  if (!isRealDate(date[0], date[1], date[2])) return fail(why, columnProblem(kDate, "is no calendar date"));
  if (!splitFixed(field[kClock], ':', 2, clock)) return fail(why, columnProblem(kClock, "is not hh:mm:ss"));
  if (!isTimeOfDay(clock[0], clock[1], clock[2])) return fail(why, columnProblem(kClock, "is no time of day"));

  const auto elapsed = elapsedSeconds(field[kElapsed]);
  if (!elapsed) return fail(why, columnProblem(kElapsed, "is not h:mm:ss"));

  double setpoint = 0;
  double ohms = 0;
  double watts = 0;
  const struct {
    Column column;
    double* value;
  } measured[] = {{kVolts, &out.volts}, {kEndVolts, &out.endVolts}, {kAmps, &out.amps}, {kOhms, &ohms}, {kWatts, &watts}};
  for (const auto& m : measured)
    if (!measuredValue(field[m.column], *m.value)) return fail(why, columnProblem(m.column, "is no number in range"));
  if (!field[kSetpoint].empty() && !measuredValue(field[kSetpoint], setpoint))
    return fail(why, columnProblem(kSetpoint, "is neither empty nor a number in range"));

  // The mode column shows what the load reports; a mode outside the four names is
  // taken as it stands, since it enters no figure of the report.
  const std::string_view flag = field[kLoadFlag];
  if (!flag.empty() && flag != "ON" && flag != "OFF") return fail(why, columnProblem(kLoadFlag, "is not ON, OFF or empty"));

  const auto alarm = alarmCode(field[kAlarm]);
  if (!alarm) return fail(why, columnProblem(kAlarm, "is not a 16-bit whole number"));

  out.date = field[kDate];
  out.clock = field[kClock];
  out.time = secondsSinceEpoch({date[0], date[1], date[2], clock[0], clock[1], clock[2]});
  out.elapsed = *elapsed;
  out.alarm = *alarm;
  return true;
}

}  // namespace kelvora::report
