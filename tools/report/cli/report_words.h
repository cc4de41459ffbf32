#pragma once
#include <string>
#include <string_view>

#include "results/sample_file.h"

namespace kelvora::report {

// The words the text and the JSON report share.

// Why a file has no summary: "no usable line", or the line where time went back.
std::string fileError(const results::FileReport& report);

// Whether the end voltage was reached: "reached", "not reached", or "not reached:
// below it only on lines with an alarm" for a test whose low lines all carry one
// (a lost line reads 0 V).
std::string_view endVoltageWords(const results::RunSummary& summary);

// What a gap is, after the gaps of a file: their length measured in sample periods,
// and that the figures integrate across them.
std::string gapNote(const results::RunSummary& summary);

}  // namespace kelvora::report
