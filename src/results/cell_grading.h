#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/cell_grade.h"
#include "files/run_results.h"
#include "results/resistance_file.h"
#include "results/run_summary.h"

namespace kelvora {

// What a test with 試験条件 left beside its sample file: the pulses of its
// internal-resistance file and the end and criteria the program noted in
// kelvora-results.txt, and the grade they give.
struct CellGrading {
  ResistanceFileReading resistance;  // read is false without an IR file
  std::optional<TestResult> result;  // the program's line of this test
  // gradeOf the noted criteria, the noted capacity (the program's meter over
  // every reading) and the IR file's figures: the grade the program gave, from
  // the files as they stand. None without a results line or without criteria in
  // it, and none when the IR file's pulses are not those of the results line.
  Grade grade = Grade::None;
  // How the IR file's pulses differ from the results line's count and sum;
  // empty when they agree or there is no results line.
  std::string pulsesDisagree;

  bool any() const { return resistance.read || result.has_value(); }
};

// The grading of the sample file at samplePath (UTF-8): its IR file, and its line
// in the results file of its folder, found by the file's name and startStamp, the
// date and time of its first data line ("YYYY/MM/DD,hh:mm:ss"). What is wrong
// with the IR file goes to err.
CellGrading readCellGrading(const std::string& samplePath, std::string_view startStamp, std::ostream& err);
// The same with the test's results line as given (nothing for a test that left
// none), in place of the one of the results file.
CellGrading cellGradingWith(const std::string& samplePath, std::string_view startStamp,
                            std::optional<TestResult> result, std::ostream& err);

// The figures that decided the test are its figures: with a results line, the
// summary's Ah and Wh become the line's (the meter over every reading, where the
// sample lines see a reading only each sample period), the lines' own sums kept
// in lineSums where either differs by more than 0.1 %.
void takeTestFigures(RunSummary& summary, const CellGrading& grading);
void takeTestFigures(RunSummary& summary, const TestResult& result);

}  // namespace kelvora
