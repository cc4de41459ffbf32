#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "report/core/command_line.h"
#include "report/core/curve.h"

namespace kelvora::report {

enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct PlotCurve {
  std::string label;  // the file name without folder and ".csv"
  std::vector<CurvePoint> points;
};

// Draws the curves into path in the given format; false and a reason on failure.
using PlotWriter = std::function<bool(const std::vector<PlotCurve>& curves, const std::string& path,
                                      PlotFormat format, std::string& error)>;

// The whole program behind main(): usage and help, the summaries of every file on
// out (text or JSON), problems on err, and the plot through plot when asked for.
int runReport(const CommandLine& commandLine, std::ostream& out, std::ostream& err, const PlotWriter& plot);

}  // namespace kelvora::report
