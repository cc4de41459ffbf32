#pragma once
#include <string>
#include <vector>

#include "report/cli/run_report.h"

namespace kelvora::report {

// Writes the test certificate of the files as an A4 PDF. With several files the
// first page compares them: a table sorted by capacity with each cell's
// deviation from the mean, and all curves on one chart. Then one page per file:
// its name, start and end, duration, capacity, energy, mean current, voltages,
// end voltage and whether it was reached, the alarms seen, and its voltage and
// current curves with the end-voltage line. Files of tests with 試験条件 add
// their internal resistance (first, last, mean), the end reached and the grade,
// and the comparison then ranks 合格 before 不合格 before the ungraded. Japanese
// labels in the terms of the sample header. Runs without a display.
bool writeCertificate(const std::vector<DrawnFile>& files, const std::string& path, std::string& error);

}  // namespace kelvora::report
