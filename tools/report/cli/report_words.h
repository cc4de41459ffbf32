#pragma once
#include <string>
#include <string_view>

#include "core/cell_grade.h"
#include "files/run_results.h"
#include "results/sample_file.h"

namespace kelvora::report {

// The words the text and the JSON report share.

// Why a file has no summary: "no usable line", or the line where time went back.
std::string fileError(const results::FileReport& report);

// Whether the end voltage was reached: "reached", "not reached", or "not reached:
// below it only on lines with an alarm" for a test whose low lines all carry one
// (a lost line reads 0 V).
std::string_view endVoltageWords(const results::RunSummary& summary);

// The end a test reached as the program noted it: "end voltage", "capacity",
// "energy", "time", or "none, ended by hand"; and its JSON name ("voltage",
// "capacity", "energy", "time", "hand").
std::string_view endWords(EndReason end);
std::string_view endKey(EndReason end);

// A grade's JSON name and text word: "pass", "fail", "none".
std::string_view gradeKey(Grade grade);

// The criteria a test was graded by: "capacity at least 1.800 Ah (90 % of 2.000
// Ah), mean resistance at most 60.00 mOhm", the parts set; "no criteria".
std::string criteriaWords(const TestResult& result);

// What a gap is, after the gaps of a file: their length measured in sample periods,
// and that the figures integrate across them.
std::string gapNote(const results::RunSummary& summary);

}  // namespace kelvora::report
