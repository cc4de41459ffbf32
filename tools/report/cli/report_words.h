#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/cell_grade.h"
#include "files/run_results.h"
#include "results/sample_file.h"

namespace kelvora::report {

// The words the text and the JSON report share.

// Why a file has no summary: "no usable line", or the line where time went back.
std::string fileError(const FileReport& report);

// Whether the end voltage was reached: "reached", "not reached", or "not reached:
// below it only on lines with an alarm" for a test whose low lines all carry one
// (a lost line reads 0 V).
std::string_view endVoltageWords(const RunSummary& summary);

// The end a test reached as the program noted it: "end voltage", "capacity",
// "energy", "time", or "none, ended by hand"; and its JSON name ("voltage",
// "capacity", "energy", "time", "hand").
std::string_view endWords(EndReason end);
std::string_view endKey(EndReason end);

// A grade's JSON name and text word: "pass", "fail", "none".
std::string_view gradeKey(Grade grade);

// Each criterion of a results line judged alone by gradeOf's rule, so that a
// report says which one a cell failed: none for a criterion not set.
struct CriteriaMet {
  std::optional<bool> capacity;    // capacityAh reached neededAh
  std::optional<bool> resistance;  // a pulse was measured and their mean stayed at or under the limit
  double neededAh = 0;             // the rated capacity's pass share
};
CriteriaMet criteriaMet(const TestResult& result, double capacityAh, const ResistanceFigures& resistance);

// The criteria with the file's figures and whether each was met: "capacity 3.232
// Ah, needs 3.520 Ah (80 % of 4.400 Ah): not met; mean resistance 49.43 mOhm,
// limit 60.00 mOhm: met"; "no criteria".
std::string criteriaWords(const TestResult& result, double capacityAh, const ResistanceFigures& resistance);

// A lead-acid capacity at 25 °C as the text report gives it beside the
// measured one: "97.087 Ah, from 30 degC with lambda 0.006 per degC", and
// ", the grade goes by it" where it does.
std::string at25Words(const TestResult& result);

// What a gap is, after the gaps of a file: their length measured in sample periods,
// and that the figures integrate across them.
std::string gapNote(const RunSummary& summary);

}  // namespace kelvora::report
