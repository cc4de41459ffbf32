#include "results/cell_grading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "core/numbers.h"
#include "core/utf8_path.h"

namespace kelvora {
namespace {

// The file keeps each resistance to 0.01 mΩ, so its sum may stray by half that a pulse.
constexpr double kRoundingPerPulse = 0.0051;

std::string pulsesText(const ResistanceFigures& f) {
  return formatNumber(std::int64_t{f.count}, Pattern::Whole) + (f.count == 1 ? " pulse" : " pulses") +
         (f.count > 0 ? " (sum " + formatNumber(f.sum, Pattern::Fixed2) + " mOhm)" : "");
}

// What the IR file's pulses lack against the results line's, or nothing when
// they are the same; the pulses the program could not write are named.
std::string disagreement(const ResistanceFigures& line, const ResistanceFigures& file) {
  if (line.count == file.count && std::fabs(line.sum - file.sum) <= kRoundingPerPulse * line.count) return {};
  std::int64_t unsaved = 0;
  for (const PulseRange& p : line.notInFile) unsaved += p.last - p.first + 1;
  const std::string why = unsaved == 0 ? ""
                                       : (unsaved == 1 ? "; pulse " : "; pulses ") + pulseListText(line.notInFile) +
                                             " did not reach the file: the program could not write " +
                                             (unsaved == 1 ? "it" : "them") +
                                             " there (a full disk, a file that was not the test's or not writable)";
  return "the results line has " + pulsesText(line) + ", the internal-resistance file " + pulsesText(file) + why +
         "; no grade from them";
}

constexpr double kLineSumsNamedAbove = 0.001;

bool differs(double lines, double test) {
  return std::abs(lines - test) > kLineSumsNamedAbove * std::max(std::abs(lines), std::abs(test));
}

}  // namespace

CellGrading readCellGrading(const std::string& samplePath, std::string_view startStamp, std::ostream& err) {
  const std::filesystem::path path = pathFromUtf8(samplePath);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  return cellGradingWith(samplePath, startStamp,
                         RunResults(folder).find(utf8FromPath(path.filename()), startStamp), err);
}

CellGrading cellGradingWith(const std::string& samplePath, std::string_view startStamp,
                            std::optional<TestResult> result, std::ostream& err) {
  CellGrading grading;
  grading.resistance = readResistanceFile(samplePath, startStamp, err);
  grading.result = std::move(result);
  if (grading.result) {
    TestOptions criteria;
    criteria.RatedAh = grading.result->ratedAh;
    criteria.PassPercent = grading.result->passPercent;
    criteria.ResistanceLimitMilliohm = grading.result->resistanceLimitMilliohm;
    grading.pulsesDisagree = disagreement(grading.result->resistance, grading.resistance.figures);
    if (grading.pulsesDisagree.empty())
      grading.grade =
          gradeOf(criteria, gradedCapacityAh(*grading.result, grading.result->capacityAh), grading.resistance.figures);
  }
  return grading;
}

void takeTestFigures(RunSummary& summary, const CellGrading& grading) {
  if (grading.result) takeTestFigures(summary, *grading.result);
}

void takeTestFigures(RunSummary& summary, const TestResult& r) {
  if (differs(summary.capacityAh, r.capacityAh) || differs(summary.energyWh, r.energyWh))
    summary.lineSums = RunSummary::LineSums{summary.capacityAh, summary.energyWh};
  summary.capacityAh = r.capacityAh;
  summary.energyWh = r.energyWh;
  summary.everyReading = true;
}

}  // namespace kelvora
