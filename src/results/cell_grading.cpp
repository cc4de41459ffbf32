#include "results/cell_grading.h"

#include <filesystem>

#include "files/sample_file_name.h"

namespace kelvora::results {

CellGrading readCellGrading(const std::string& samplePath, std::string_view startStamp, double capacityAh,
                            std::ostream& err) {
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
    grading.grade = gradeOf(criteria, capacityAh, grading.resistance.figures);
  }
  return grading;
}

}  // namespace kelvora::results
