#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "report/cli/command_line.h"
#include "results/cell_grading.h"
#include "results/curve_envelope.h"
#include "results/run_summary.h"

namespace kelvora::report {

enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// A file with usable lines, as the plot and the certificate draw it.
struct DrawnFile {
  std::string label;  // the file name without ".csv", lengthened where names repeat
  std::string path;
  results::RunSummary summary;
  results::CurveEnvelope curve;
  results::CellGrading grading{};  // internal resistance, end and grade, when the test left them
};

// Draw the files into path; false and a reason on failure.
using PlotWriter = std::function<bool(const std::vector<DrawnFile>& files, const std::string& path, PlotFormat format,
                                      std::string& error)>;
using CertificateWriter =
    std::function<bool(const std::vector<DrawnFile>& files, const std::string& path, std::string& error)>;

struct Drawers {
  PlotWriter plot;
  CertificateWriter certificate;
};

// The whole program behind main(): usage and help, the summaries of every file on
// out (text or JSON), problems on err, and the plot and the certificate through
// the drawers when asked for.
int runReport(const CommandLine& commandLine, std::ostream& out, std::ostream& err, const Drawers& drawers);

}  // namespace kelvora::report
