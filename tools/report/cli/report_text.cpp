#include "report/cli/report_text.h"

#include <string_view>

#include "core/numbers.h"
#include "results/figure_text.h"
#include "core/load_tables.h"
#include "report/cli/report_words.h"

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

}  // namespace

void writeTextReport(std::ostream& out, const results::FileReport& report) {
  out << report.path << '\n';
  if (!report.summary) {
    row(out, "error", fileError(report) + " (" + count(report.skippedLines) + " skipped)");
    return;
  }
  const results::RunSummary& s = *report.summary;
  row(out, "start", s.start);
  row(out, "end", s.end);
  row(out, "duration", results::durationText(s.durationSec));
  row(out, "elapsed", results::durationText(s.elapsedSec) + ", the test clock of the last line");
  row(out, "capacity", results::figureText(s.capacityAh) + " Ah");
  row(out, "energy", results::figureText(s.energyWh) + " Wh, from V x I of each line");
  row(out, "mean current", formatNumber(s.meanAmps, Pattern::Fixed3) + " A, while the load was on");
  row(out, "voltage",
      "start " + volts(s.startVolts) + ", final " + volts(s.finalVolts) + ", minimum " + volts(s.minVolts));
  row(out, "end voltage", volts(s.endVoltage) + ", " + std::string(endVoltageWords(s)));
  if (s.alarms.empty()) row(out, "alarms", "none");
  std::string_view label = "alarms";
  for (const auto& [code, seen] : s.alarms) {
    row(out, label,
        whole(code) + " " + std::string(alarmCaption(code)) + ", " + lines(seen.lines) + ", first at " + seen.first);
    label = "";
  }
  label = "gaps";
  for (const results::TimeGap& gap : s.gaps) {
    row(out, label, results::durationText(gap.seconds) + " from " + gap.from + " to " + gap.to);
    label = "";
  }
  if (s.moreGaps) row(out, "", "more gaps not listed");
  if (!s.gaps.empty()) row(out, "", gapNote(s));
  row(out, "lines", count(s.lines) + " read, " + count(report.skippedLines) + " skipped");
}

}  // namespace kelvora::report
