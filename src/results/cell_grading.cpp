#include "results/cell_grading.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "files/sample_file_name.h"

namespace kelvora::results {

namespace {

constexpr double kLineSumsNamedAbove = 0.001;

bool differs(double lines, double test) {
  return std::abs(lines - test) > kLineSumsNamedAbove * std::max(std::abs(lines), std::abs(test));
}

}  // namespace

CellGrading readCellGrading(const std::string& samplePath, std::string_view startStamp, std::ostream& err) {
  CellGrading grading;
  grading.resistance = readResistanceFile(samplePath, err);
  const std::filesystem::path path = pathFromUtf8(samplePath);
  const std::u8string name = path.filename().u8string();
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  grading.result = RunResults(folder).find(std::string(name.begin(), name.end()), startStamp);
  if (grading.result) {
    TestOptions criteria;
    criteria.RatedAh = grading.result->ratedAh;
    criteria.PassPercent = grading.result->passPercent;
    criteria.ResistanceLimitMilliohm = grading.result->resistanceLimitMilliohm;
    grading.grade = gradeOf(criteria, grading.result->capacityAh, grading.resistance.figures);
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

}  // namespace kelvora::results
