#include "report/cli/report_words.h"

#include "core/numbers.h"

namespace kelvora::report {

std::string fileError(const results::FileReport& report) {
  if (report.timeBackAtLine == 0) return "no usable line";
  return "time goes back at line " + formatNumber(static_cast<std::int64_t>(report.timeBackAtLine), Pattern::Whole) +
         ", the lines are not in time order";
}

std::string_view endVoltageWords(const results::RunSummary& summary) {
  if (summary.endVoltageReached) return "reached";
  return summary.belowEndOnlyWithAlarm ? "not reached: below it only on lines with an alarm" : "not reached";
}

std::string gapNote(const results::RunSummary& summary) {
  return "each longer than " + formatNumber(results::GapFinder::kPeriods, Pattern::Whole) + " sample periods of " +
         results::durationText(summary.samplePeriodSec) + "; the figures integrate across them";
}

}  // namespace kelvora::report
