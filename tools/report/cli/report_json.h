#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "report/cli/cell_past.h"
#include "results/sample_file.h"

namespace kelvora::report {

// A JSON string literal of text. Bytes that are not UTF-8 (a file name can hold
// any) become U+FFFD, so the output is always valid JSON.
std::string jsonString(std::string_view text);

// {"files": [...]} with one object per file, the figures of writeTextReport;
// times as ISO 8601 local times "YYYY-MM-DDThh:mm:ss". A file with its cell's
// past in `pasts` (given with --with-history, one per report) gets a "history"
// field with it.
void writeJsonReport(std::ostream& out, const std::vector<FileReport>& reports,
                     const std::vector<std::optional<CellPast>>& pasts = {});

}  // namespace kelvora::report
