#include "report/cli/report_text.h"

#include <string_view>

#include "core/load_tables.h"
#include "core/numbers.h"
#include "core/time_text.h"
#include "report/cli/report_words.h"
#include "report/cli/step_table.h"
#include "results/figure_text.h"

namespace kelvora::report {
namespace {

std::string whole(std::int64_t value) { return formatNumber(value, Pattern::Whole); }
std::string count(std::uint64_t value) { return whole(static_cast<std::int64_t>(value)); }
std::string lines(std::uint64_t value) { return count(value) + (value == 1 ? " line" : " lines"); }
std::string volts(double value) { return formatNumber(value, Pattern::Fixed3) + " V"; }

void row(std::ostream& out, std::string_view label, std::string_view value) {
  constexpr std::size_t kLabelWidth = 14;
  out << "  " << label << std::string(kLabelWidth - label.size(), ' ') << value << '\n';
}

std::string milliohm(double value) { return formatNumber(value, Pattern::Fixed2) + " mOhm"; }

std::string resistanceWords(const ResistanceFileReading& file) {
  if (!file.read)
    return file.otherTest.empty()
               ? "no internal-resistance file"
               : "the internal-resistance file is of another test (started " + file.otherTest + "), left out";
  const ResistanceFigures& r = file.figures;
  std::string words = r.count == 0 ? "no pulse"
                                   : "first " + milliohm(r.first) + ", last " + milliohm(r.last) + ", mean " +
                                         milliohm(r.mean()) + ", " + count(static_cast<std::uint64_t>(r.count)) +
                                         (r.count == 1 ? " pulse" : " pulses");
  if (file.skippedLines > 0) words += ", " + lines(file.skippedLines) + " skipped";
  if (file.earlierPulses > 0) words += ", " + count(file.earlierPulses) + " from before the test left out";
  return words;
}

// The internal resistance, the end reached and the grade, of a test that left them.
void gradingRows(std::ostream& out, const CellGrading& g, double capacityAh) {
  if (!g.any()) return;
  if (g.result) row(out, "end reached", endWords(g.result->end));
  row(out, "resistance", resistanceWords(g.resistance));
  if (!g.pulsesDisagree.empty()) row(out, "pulses", g.pulsesDisagree);
  if (g.result)
    row(out, "grade",
        std::string(gradeKey(g.grade)) + ": " + criteriaWords(*g.result, capacityAh, g.resistance.figures));
}

}  // namespace

void writeTextRow(std::ostream& out, std::string_view label, std::string_view value) { row(out, label, value); }

void writeTextReport(std::ostream& out, const FileReport& report) {
  out << report.path << '\n';
  if (!report.summary) {
    row(out, "error", fileError(report) + " (" + count(report.skippedLines) + " skipped)");
    return;
  }
  const RunSummary& s = *report.summary;
  row(out, "start", s.start);
  row(out, "end", s.end);
  row(out, "duration", durationText(s.durationSec));
  row(out, "elapsed", durationText(s.elapsedSec) + ", the test clock of the last line");
  row(out, "capacity", figureText(s.capacityAh) + " Ah");
  if (report.grading.result && report.grading.result->at25) row(out, "at 25 degC", at25Words(*report.grading.result));
  row(out, "energy",
      figureText(s.energyWh) + (s.everyReading ? " Wh, from V x I of every reading" : " Wh, from V x I of each line"));
  if (s.lineSums)
    row(out, "line sums",
        figureText(s.lineSums->capacityAh) + " Ah, " + figureText(s.lineSums->energyWh) + " Wh, the sample lines' own");
  row(out, "mean current", formatNumber(s.meanAmps, Pattern::Fixed3) + " A, while the load was on");
  row(out, "voltage",
      "start " + volts(s.startVolts) + ", final " + volts(s.finalVolts) + ", minimum " + volts(s.minVolts));
  row(out, "end voltage", volts(s.endVoltage) + ", " + std::string(endVoltageWords(s)));
  gradingRows(out, report.grading, s.capacityAh);
  if (s.alarms.empty()) row(out, "alarms", "none");
  std::string_view label = "alarms";
  for (const auto& [code, seen] : s.alarms) {
    row(out, label,
        whole(code) + " " + std::string(alarmCaption(code)) + ", " + lines(seen.lines) + ", first at " + seen.first);
    label = "";
  }
  label = "gaps";
  for (const TimeGap& gap : s.gaps) {
    row(out, label, durationText(gap.seconds) + " from " + gap.from + " to " + gap.to);
    label = "";
  }
  if (s.moreGaps) row(out, "", "more gaps not listed");
  if (!s.gaps.empty()) row(out, "", gapNote(s));
  label = "away";
  for (const TimeGap& away : s.away) {
    row(out, label,
        signedDurationText(away.seconds) + " from " + away.from + " to " + away.to +
            ", the program was away: counted nothing");
    label = "";
  }
  row(out, "lines", count(s.lines) + " read, " + count(report.skippedLines) + " skipped");
  writeStepsText(out, report.steps);
}

}  // namespace kelvora::report
