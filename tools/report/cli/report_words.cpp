#include "report/cli/report_words.h"

#include "core/numbers.h"
#include "core/time_text.h"
#include "results/figure_text.h"

namespace kelvora::report {

std::string fileError(const FileReport& report) {
  if (report.timeBackAtLine == 0) return "no usable line";
  return "time goes back at line " + formatNumber(static_cast<std::int64_t>(report.timeBackAtLine), Pattern::Whole) +
         ", the lines are not in time order";
}

std::string_view endVoltageWords(const RunSummary& summary) {
  if (summary.endVoltageReached) return "reached";
  return summary.belowEndOnlyWithAlarm ? "not reached: below it only on lines with an alarm" : "not reached";
}

std::string_view endWords(EndReason end) {
  switch (end) {
    case EndReason::Voltage: return "end voltage";
    case EndReason::Capacity: return "capacity";
    case EndReason::Energy: return "energy";
    case EndReason::Time: return "time";
    case EndReason::Program: return "program";
    case EndReason::Limit: return "safety limit";
    case EndReason::None: break;
  }
  return "none, ended by hand";
}

std::string_view endKey(EndReason end) {
  return end == EndReason::Voltage ? "voltage" : end == EndReason::None ? "hand" : endWords(end);
}

std::string_view gradeKey(Grade grade) {
  switch (grade) {
    case Grade::Pass: return "pass";
    case Grade::Fail: return "fail";
    case Grade::None: break;
  }
  return "none";
}

CriteriaMet criteriaMet(const TestResult& r, double measuredAh, const ResistanceFigures& resistance) {
  const double capacityAh = gradedCapacityAh(r, measuredAh);
  CriteriaMet met;
  TestOptions byCapacity;
  byCapacity.RatedAh = r.ratedAh;
  byCapacity.PassPercent = r.passPercent;
  if (byCapacity.hasGrade()) {
    met.capacity = gradeOf(byCapacity, capacityAh, resistance) == Grade::Pass;
    met.neededAh = r.ratedAh * r.passPercent / 100;
  }
  TestOptions byResistance;
  byResistance.ResistanceLimitMilliohm = r.resistanceLimitMilliohm;
  if (r.resistanceLimitMilliohm > 0) met.resistance = gradeOf(byResistance, capacityAh, resistance) == Grade::Pass;
  return met;
}

std::string criteriaWords(const TestResult& r, double measuredAh, const ResistanceFigures& resistance) {
  const CriteriaMet met = criteriaMet(r, measuredAh, resistance);
  const double capacityAh = gradedCapacityAh(r, measuredAh);
  const auto verdict = [](bool ok) { return ok ? std::string(": met") : std::string(": not met"); };
  std::string words;
  if (met.capacity)
    words = std::string(r.gradedOnC25 && r.at25 ? "capacity at 25 degC " : "capacity ") + figureText(capacityAh) +
            " Ah, needs " + figureText(met.neededAh) + " Ah (" + formatShortDecimal(r.passPercent) + " % of " +
            figureText(r.ratedAh) + " Ah)" + verdict(*met.capacity);
  if (met.resistance) {
    if (!words.empty()) words += "; ";
    words += resistance.count > 0 ? "mean resistance " + formatNumber(resistance.mean(), Pattern::Fixed2) + " mOhm"
                                  : std::string("resistance not measured");
    words += ", limit " + formatNumber(r.resistanceLimitMilliohm, Pattern::Fixed2) + " mOhm" + verdict(*met.resistance);
  }
  return words.empty() ? "no criteria" : words;
}

std::string at25Words(const TestResult& r) {
  if (!r.at25) return {};
  return figureText(r.at25->ah) + " Ah, from " + formatShortDecimal(r.at25->celsius) + " degC with lambda " +
         formatShortDecimal(r.at25->lambda) + " per degC" + (r.gradedOnC25 ? ", the grade goes by it" : "");
}

std::string gapNote(const RunSummary& summary) {
  return "each longer than " + formatNumber(GapFinder::kPeriods, Pattern::Whole) + " sample periods of " +
         durationText(summary.samplePeriodSec) + "; the figures integrate across them";
}

}  // namespace kelvora::report
