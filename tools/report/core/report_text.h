#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "results/sample_file.h"

namespace kelvora::report {

// Hours, minutes and seconds as the test clock shows them: "1:02:05", "100:00:00".
std::string durationText(std::int64_t seconds);

// The summary of one file as a block of labelled lines.
void writeTextReport(std::ostream& out, const results::FileReport& report);

}  // namespace kelvora::report
