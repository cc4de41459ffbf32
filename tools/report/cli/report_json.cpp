#include "report/cli/report_json.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/load_tables.h"
#include "core/numbers.h"
#include "core/time_text.h"
#include "report/cli/history_report.h"
#include "report/cli/json_fields.h"
#include "report/cli/report_words.h"
#include "report/cli/step_table.h"

namespace kelvora::report {
namespace {

// Length of the well-formed UTF-8 sequence at the start of text, 0 if there is none.
std::size_t utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // allowed range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

std::string whole(std::uint64_t value) { return formatNumber(static_cast<std::int64_t>(value), Pattern::Whole); }
std::string fixed3(double value) { return formatNumber(value, Pattern::Fixed3); }

std::string alarmObject(const std::pair<const int, AlarmSeen>& alarm) {
  const auto& [code, seen] = alarm;
  return "{\"code\": " + formatNumber(static_cast<std::int64_t>(code), Pattern::Whole) +
         ", \"text\": " + jsonString(alarmCaption(code)) + ", \"lines\": " + whole(seen.lines) +
         ", \"first\": " + isoTime(seen.first) + "}";
}

std::string gapObject(const TimeGap& gap) {
  return "{\"from\": " + isoTime(gap.from) + ", \"to\": " + isoTime(gap.to) +
         ", \"seconds\": " + whole(static_cast<std::uint64_t>(gap.seconds)) +
         ", \"duration\": " + jsonString(durationText(gap.seconds)) + "}";
}

std::string awayObject(const TimeGap& away) {
  return "{\"from\": " + isoTime(away.from) + ", \"to\": " + isoTime(away.to) +
         ", \"seconds\": " + formatNumber(away.seconds, Pattern::Whole) +
         ", \"duration\": " + jsonString(signedDurationText(away.seconds)) + "}";
}

std::string pulseObject(const RecordedPulse& p) {
  return "{\"time\": " + isoTime(p.date + " " + p.clock) + ", \"elapsed\": " + jsonString(p.elapsed) +
         ", \"current1_a\": " + fixed3(p.amps1) + ", \"voltage1_v\": " + fixed3(p.volts1) +
         ", \"current2_a\": " + fixed3(p.amps2) + ", \"voltage2_v\": " + fixed3(p.volts2) +
         ", \"resistance_mohm\": " + formatRoundTrip(p.milliohm) + "}";
}

// The internal resistance, the end reached and the grade, of a test that left them.
void addGrading(Fields& fields, const CellGrading& g, double capacityAh) {
  const ResistanceFileReading& ir = g.resistance;
  if (ir.read) {
    fields.insert(fields.end(), {{"resistance_file", jsonString(ir.path)},
                                 {"resistance_pulses", whole(static_cast<std::uint64_t>(ir.figures.count))}});
    if (ir.figures.count > 0)
      fields.insert(fields.end(), {{"resistance_first_mohm", formatRoundTrip(ir.figures.first)},
                                   {"resistance_last_mohm", formatRoundTrip(ir.figures.last)},
                                   {"resistance_mean_mohm", formatRoundTrip(ir.figures.mean())}});
    fields.insert(fields.end(),
                  {{"resistance_lines_skipped", whole(ir.skippedLines)}, {"pulses", arrayOf(ir.pulses, pulseObject)}});
  }
  if (!ir.otherTest.empty()) fields.emplace_back("resistance_file_of_test_started", isoTime(ir.otherTest));
  if (ir.earlierPulses > 0) fields.emplace_back("resistance_pulses_before_start", whole(ir.earlierPulses));
  if (!g.pulsesDisagree.empty()) fields.emplace_back("resistance_mismatch", jsonString(g.pulsesDisagree));
  if (!g.result) return;
  const TestResult& r = *g.result;
  fields.insert(fields.end(), {{"end_reached", jsonString(endKey(r.end))},
                               {"rated_ah", formatRoundTrip(r.ratedAh)},
                               {"pass_percent", formatRoundTrip(r.passPercent)},
                               {"resistance_limit_mohm", formatRoundTrip(r.resistanceLimitMilliohm)},
                               {"grade", jsonString(gradeKey(g.grade))}});
  const CriteriaMet met = criteriaMet(r, capacityAh, ir.figures);
  const auto boolean = [](bool b) { return std::string(b ? "true" : "false"); };
  if (met.capacity)
    fields.insert(fields.end(),
                  {{"capacity_needed_ah", formatRoundTrip(met.neededAh)}, {"capacity_met", boolean(*met.capacity)}});
  if (met.resistance) fields.emplace_back("resistance_met", boolean(*met.resistance));
}

Fields fieldsOf(const FileReport& report) {
  Fields fields{{"file", jsonString(report.path)}};
  if (!report.summary) {
    fields.emplace_back("error", jsonString(fileError(report)));
    if (report.timeBackAtLine != 0) fields.emplace_back("time_back_at_line", whole(report.timeBackAtLine));
    fields.emplace_back("lines_skipped", whole(report.skippedLines));
    return fields;
  }
  const RunSummary& s = *report.summary;
  fields.insert(fields.end(), {
                                  {"start", isoTime(s.start)},
                                  {"end", isoTime(s.end)},
                                  {"duration_s", whole(static_cast<std::uint64_t>(s.durationSec))},
                                  {"duration", jsonString(durationText(s.durationSec))},
                                  {"elapsed_s", whole(static_cast<std::uint64_t>(s.elapsedSec))},
                                  {"elapsed", jsonString(durationText(s.elapsedSec))},
                                  {"capacity_ah", formatRoundTrip(s.capacityAh)},
                                  {"energy_wh", formatRoundTrip(s.energyWh)},
                                  {"energy_from", jsonString(s.everyReading ? "voltage x current of every reading"
                                                                            : "voltage x current of each line")},
                                  {"mean_current_a", formatRoundTrip(s.meanAmps)},
                                  {"mean_current_over", jsonString("the time the load was on")},
                                  {"voltage_start_v", fixed3(s.startVolts)},
                                  {"voltage_final_v", fixed3(s.finalVolts)},
                                  {"voltage_min_v", fixed3(s.minVolts)},
                                  {"end_voltage_v", fixed3(s.endVoltage)},
                                  {"end_voltage_reached", s.endVoltageReached ? "true" : "false"},
                                  {"end_voltage_below_only_with_alarm", s.belowEndOnlyWithAlarm ? "true" : "false"},
                                  {"alarms", arrayOf(s.alarms, alarmObject)},
                                  {"sample_period_s", whole(static_cast<std::uint64_t>(s.samplePeriodSec))},
                                  {"gaps", arrayOf(s.gaps, gapObject)},
                                  {"more_gaps", s.moreGaps ? "true" : "false"},
                                  {"lines_read", whole(s.lines)},
                                  {"lines_skipped", whole(report.skippedLines)},
                              });
  // A lead-acid test's capacity at 25 °C stands beside the measured one.
  if (report.grading.result && report.grading.result->at25) {
    const TestResult& r = *report.grading.result;
    const auto measured =
        std::find_if(fields.begin(), fields.end(), [](const auto& f) { return f.first == "capacity_ah"; });
    fields.insert(measured + 1, {{"capacity_at_25_ah", formatRoundTrip(r.at25->ah)},
                                 {"capacity_at_25_from_c", formatRoundTrip(r.at25->celsius)},
                                 {"capacity_at_25_lambda", formatRoundTrip(r.at25->lambda)},
                                 {"graded_on_capacity_at_25", r.gradedOnC25 ? "true" : "false"}});
  }
  if (s.lineSums)
    fields.insert(fields.end(), {{"line_sums_capacity_ah", formatRoundTrip(s.lineSums->capacityAh)},
                                 {"line_sums_energy_wh", formatRoundTrip(s.lineSums->energyWh)}});
  // Only a test taken up again after the program went away has any.
  if (!s.away.empty()) fields.emplace_back("away", arrayOf(s.away, awayObject));
  addGrading(fields, report.grading, s.capacityAh);
  // Only a test run by a program has a step file.
  if (report.steps.read) {
    fields.emplace_back("steps_file", jsonString(report.steps.path));
    fields.emplace_back("steps_lines_skipped", whole(report.steps.skippedLines));
    fields.emplace_back("steps", stepsJson(report.steps.steps));
    if (!report.pulseMap.empty()) fields.emplace_back("pulseMap", pulseMapJson(report.pulseMap));
  }
  return fields;
}

}  // namespace

void writeObject(std::ostream& out, const Fields& fields, std::string_view indent) {
  out << "{\n";
  for (std::size_t i = 0; i < fields.size(); ++i)
    out << indent << "  " << jsonString(fields[i].first) << ": " << fields[i].second
        << (i + 1 < fields.size() ? ",\n" : "\n");
  out << indent << '}';
}

std::string lineObject(const Fields& fields) {
  std::string text = "{";
  for (const auto& [name, value] : fields) text += (text.size() > 1 ? ", " : "") + jsonString(name) + ": " + value;
  return text + "}";
}

std::string numberOrNull(const std::optional<double>& value) { return value ? formatRoundTrip(*value) : "null"; }

std::string isoTime(const std::string& stamp) {
  // "YYYY/MM/DD hh:mm:ss" -> "YYYY-MM-DDThh:mm:ss"
  std::string iso = stamp;
  for (char& c : iso) {
    if (c == '/') c = '-';
    if (c == ' ') c = 'T';
  }
  return jsonString(iso);
}

std::string jsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  while (!text.empty()) {
    const std::size_t length = utf8SequenceLength(text);
    const char c = text[0];
    if (length == 0) {
      out += "\\ufffd";
      text.remove_prefix(1);
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out + '"';
}

void writeJsonReport(std::ostream& out, const std::vector<FileReport>& reports,
                     const std::vector<std::optional<CellPast>>& pasts) {
  out << "{\n  \"files\": [";
  for (std::size_t i = 0; i < reports.size(); ++i) {
    out << (i == 0 ? "\n    " : ",\n    ");
    Fields fields = fieldsOf(reports[i]);
    if (i < pasts.size() && pasts[i]) fields.emplace_back("history", cellPastJson(*pasts[i]));
    writeObject(out, fields, "    ");
  }
  out << (reports.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace kelvora::report
