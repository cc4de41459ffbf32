#include "results/sample_line.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "core/calendar.h"
#include "core/numbers.h"
#include "files/sample_format.h"
#include "results/line_fields.h"

namespace kelvora {
namespace {

using Column = SampleColumn;

// The largest reading a status reply can carry: current, power and resistance
// come in two unsigned bytes of mA, 0.1 W and 0.01 ohm, the voltage in a signed
// 32-bit count of mV. Nothing a load reports is negative.
struct Reportable {
  Column column;
  double high;
};
constexpr Reportable kReportable[] = {
    {Column::Volts, 2147483.647}, {Column::Amps, 65.535}, {Column::Ohms, 655.35}, {Column::Watts, 6553.5}};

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
  text += sampleColumnName(column);
  text += ") ";
  text += what;
  return text;
}

// A reading no load can report, named with its column and value.
bool reportable(Column column, std::string_view text, double value, std::string& why) {
  for (const Reportable& r : kReportable) {
    if (r.column != column || (value >= 0 && value <= r.high)) continue;
    why = columnProblem(column, "holds " + std::string(text) + ", which no load can report (0 to " +
                                    formatShortDecimal(r.high) + "); the line is left out");
    return false;
  }
  return true;
}

}  // namespace

bool parseSampleLine(std::string_view line, Sample& out, std::string& why) {
  std::array<std::string_view, kSampleColumnCount> fields;
  const std::size_t count = splitColumns(line, fields);
  if (count != fields.size()) {
    return fail(why, formatNumber(static_cast<std::int64_t>(count), Pattern::Whole) +
                         (count == 1 ? " column" : " columns") + " instead of 12");
  }
  const auto field = [&fields](Column column) { return fields[static_cast<std::size_t>(column)]; };

  int date[3];
  int clock[3];
  if (!splitFixed(field(Column::Date), '/', 4, date))
    return fail(why, columnProblem(Column::Date, "is not YYYY/MM/DD"));
  if (!isRealDate(date[0], date[1], date[2])) return fail(why, columnProblem(Column::Date, "is no calendar date"));
  if (!splitFixed(field(Column::Clock), ':', 2, clock))
    return fail(why, columnProblem(Column::Clock, "is not hh:mm:ss"));
  if (!isTimeOfDay(clock[0], clock[1], clock[2])) return fail(why, columnProblem(Column::Clock, "is no time of day"));

  const auto elapsed = elapsedSeconds(field(Column::Elapsed));
  if (!elapsed) return fail(why, columnProblem(Column::Elapsed, "is not h:mm:ss"));

  double setpoint = 0;
  double ohms = 0;
  double watts = 0;
  const struct {
    Column column;
    double* value;
  } measured[] = {{Column::Volts, &out.volts},
                  {Column::EndVolts, &out.endVolts},
                  {Column::Amps, &out.amps},
                  {Column::Ohms, &ohms},
                  {Column::Watts, &watts}};
  for (const auto& m : measured)
    if (!measuredValue(field(m.column), *m.value)) return fail(why, columnProblem(m.column, "is no number in range"));
  if (!field(Column::Setpoint).empty() && !measuredValue(field(Column::Setpoint), setpoint))
    return fail(why, columnProblem(Column::Setpoint, "is neither empty nor a number in range"));

  // The mode column shows what the load reports; a mode outside the four names is
  // taken as it stands, since it enters no figure.
  const std::string_view flag = field(Column::LoadFlag);
  if (!flag.empty() && flag != kLoadOnText && flag != kLoadOffText)
    return fail(why, columnProblem(Column::LoadFlag, "is not ON, OFF or empty"));

  const auto alarm = alarmCode(field(Column::Alarm));
  if (!alarm) return fail(why, columnProblem(Column::Alarm, "is not a 16-bit whole number"));

  for (const auto& m : measured)
    if (!reportable(m.column, field(m.column), *m.value, why)) return false;

  out.date = field(Column::Date);
  out.clock = field(Column::Clock);
  out.time = secondsSinceEpoch({date[0], date[1], date[2], clock[0], clock[1], clock[2]});
  out.elapsed = *elapsed;
  out.load = flag == kLoadOnText ? LoadFlag::On : flag == kLoadOffText ? LoadFlag::Off : LoadFlag::Unknown;
  out.alarm = *alarm;
  return true;
}

bool drewCurrent(const Sample& sample) {
  return sample.load == LoadFlag::On || (sample.load == LoadFlag::Unknown && sample.amps > 0);
}

}  // namespace kelvora
