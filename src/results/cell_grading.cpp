#include "results/cell_grading.h"

#include <algorithm>
#include <filesystem>

#include "files/sample_file_name.h"

namespace kelvora::results {

std::string startStampOf(const RunSummary& summary) {
  std::string stamp = summary.start;
  std::replace(stamp.begin(), stamp.end(), ' ', ',');
  return stamp;
}

CellGrading readCellGrading(const std::string& samplePath, const RunSummary& summary, std::ostream& err) {
  CellGrading grading;
  grading.resistance = readResistanceFile(samplePath, err);
  const std::filesystem::path path = pathFromUtf8(samplePath);
  const std::u8string name = path.filename().u8string();
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  grading.result = RunResults(folder).find(std::string(name.begin(), name.end()), startStampOf(summary));
  if (grading.result) {
    TestOptions criteria;
    criteria.RatedAh = grading.result->ratedAh;
    criteria.PassPercent = grading.result->passPercent;
    criteria.ResistanceLimitMilliohm = grading.result->resistanceLimitMilliohm;
    grading.grade = gradeOf(criteria, summary.capacityAh, grading.resistance.figures);
  }
  return grading;
}

}  // namespace kelvora::results
