#include "report/cli/step_table.h"

#include "core/numbers.h"
#include "core/time_text.h"
#include "report/cli/json_fields.h"
#include "report/cli/report_json.h"
#include "report/cli/report_text.h"
#include "report/cli/text_table.h"

namespace kelvora::report {
namespace {

std::string whole(std::int64_t n) { return formatNumber(n, Pattern::Whole); }
std::string volts(double v) { return formatNumber(v, Pattern::Fixed3); }
std::string ah(double v) { return formatDecimals(v, 5); }
std::string wh(double v) { return formatDecimals(v, 4); }
std::string milliohm(double v) { return formatNumber(v, Pattern::Fixed2); }

template <typename Shown>
std::string orDash(const std::optional<double>& value, Shown shown) {
  return value ? shown(*value) : "-";
}
}  // namespace

std::string setpointFigure(const StepRun& step) {
  if (!step.setpoint) return "";
  switch (step.kind) {
    case StepKind::CP: return formatNumber(*step.setpoint, Pattern::Fixed1);
    case StepKind::CR: return formatNumber(*step.setpoint, Pattern::Fixed2);
    default: return formatNumber(*step.setpoint, Pattern::Fixed3);
  }
}

std::string setpointText(const StepRun& step) {
  if (!step.setpoint) return "-";
  // The text report keeps to ASCII units, as its "mOhm".
  const std::string_view unit = stepSetpointUnit(step.kind);
  return setpointFigure(step) + " " + std::string(unit == "Ω" ? "Ohm" : unit);
}

void writeStepsText(std::ostream& out, const StepsReading& reading) {
  if (!reading.read) return;
  const std::size_t n = reading.steps.size();
  std::string what = n == 0 ? std::string("none") : whole(static_cast<std::int64_t>(n)) + (n == 1 ? " step" : " steps");
  what += ", from " + reading.path;
  if (reading.skippedLines > 0)
    what += ", " + whole(static_cast<std::int64_t>(reading.skippedLines)) +
            (reading.skippedLines == 1 ? " line skipped" : " lines skipped");
  writeTextRow(out, "steps", what);
  if (n == 0) return;
  const std::vector<std::string> header{"#",  "label",   "kind",    "setpoint", "time",   "end met", "Ah",
                                        "Wh", "test Ah", "start V", "end V",    "rest V", "R [mOhm]"};
  const std::vector<bool> right{true, false, false, true, true, false, true, true, true, true, true, true, true};
  std::vector<std::vector<std::string>> rows;
  for (const StepRun& s : reading.steps)
    rows.push_back({whole(s.number), s.label.empty() ? "-" : s.label, std::string(stepKindWord(s.kind)),
                    setpointText(s), durationText(s.seconds), s.endMet, ah(s.ah), wh(s.wh), ah(s.testAh),
                    volts(s.startVolts), volts(s.endVolts), orDash(s.restVolts, volts), orDash(s.milliohm, milliohm)});
  writeTable(out, header, right, rows, 3);
}

std::string stepsJson(const std::vector<StepRun>& steps) {
  return arrayOf(steps, [](const StepRun& s) {
    const std::string_view unit = stepSetpointUnit(s.kind);
    return lineObject({{"number", whole(s.number)},
                       {"label", s.label.empty() ? "null" : jsonString(s.label)},
                       {"kind", jsonString(stepKindWord(s.kind))},
                       {"setpoint", numberOrNull(s.setpoint)},
                       {"setpointUnit", unit.empty() ? "null" : jsonString(unit)},
                       {"start", isoTime(s.start)},
                       {"end", isoTime(s.end)},
                       {"stepSeconds", whole(s.seconds)},
                       {"stepTime", jsonString(durationText(s.seconds))},
                       {"endMet", jsonString(s.endMet)},
                       {"ah", formatRoundTrip(s.ah)},
                       {"wh", formatRoundTrip(s.wh)},
                       {"testAh", formatRoundTrip(s.testAh)},
                       {"startVolt", formatRoundTrip(s.startVolts)},
                       {"endVolt", formatRoundTrip(s.endVolts)},
                       {"restVolt", numberOrNull(s.restVolts)},
                       {"resistanceMilliohm", numberOrNull(s.milliohm)}});
  });
}

std::string pulseMapJson(const std::vector<PulseMapPoint>& points) {
  return arrayOf(points, [](const PulseMapPoint& p) {
    Fields fields;
    if (p.depthPercent)
      fields.emplace_back("depthPercent", formatRoundTrip(*p.depthPercent));
    else
      fields.emplace_back("depthAh", formatRoundTrip(p.depthAh));
    fields.emplace_back("resistanceMilliohm", formatRoundTrip(p.milliohm));
    fields.emplace_back("openCircuitVolt", formatRoundTrip(p.openCircuitVolts));
    return lineObject(fields);
  });
}

}  // namespace kelvora::report
