#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/core/curve.h"
#include "report/core/summary.h"

namespace kelvora::report {

struct FileReport {
  std::string path;
  std::optional<FileSummary> summary;  // none when the file has no usable line
  std::vector<CurvePoint> curve;       // filled only when asked for
  std::uint64_t skippedLines = 0;      // data lines that could not be read
};

// Reads one sample file: CP932 text, the Kelvora header first, then data lines.
// Every line that cannot be read is reported on err with its line number and
// skipped; the integration bridges it from the line before to the line after.
// Memory stays bounded by one line and, with keepCurve, by the thinned curve.
FileReport readSampleFile(const std::string& path, bool keepCurve, std::ostream& err);

}  // namespace kelvora::report
