#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "results/sample_file.h"

namespace kelvora::report {

// The summary of one file as a block of labelled lines.
void writeTextReport(std::ostream& out, const FileReport& report);

// One labelled line of such a block: "  label         value".
void writeTextRow(std::ostream& out, std::string_view label, std::string_view value);

}  // namespace kelvora::report
