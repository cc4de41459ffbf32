#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "results/sample_file.h"

namespace kelvora::report {

// The summary of one file as a block of labelled lines.
void writeTextReport(std::ostream& out, const results::FileReport& report);

}  // namespace kelvora::report
