#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "history/history_config.h"
#include "history/history_test.h"
#include "history/sql_connection.h"
#include "report/cli/cell_past.h"
#include "report/cli/command_line.h"
#include "results/cell_grading.h"
#include "results/curve_envelope.h"
#include "results/pulse_map.h"
#include "results/run_summary.h"
#include "results/steps_file.h"

namespace kelvora::report {

enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// A file with usable lines, as the plot and the certificate draw it.
struct DrawnFile {
  std::string label;  // the file name without ".csv", lengthened where names repeat
  std::string path;
  RunSummary summary;
  CurveEnvelope curve;
  CellGrading grading{};           // internal resistance, end and grade, when the test left them
  std::optional<CellPast> past{};  // the cell's earlier tests, with --with-history
  std::vector<StepRun> steps{};    // the steps a program ran, from the step file beside it
  std::vector<PulseMapPoint> pulseMap{};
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

// Draws a cell's tests (oldest first, every one complete) into path; false and a reason on failure.
using HistoryPlotWriter = std::function<bool(const std::string& cell, const std::vector<TestRow>& tests,
                                             const std::string& path, PlotFormat format, std::string& error)>;

// What the history's commands take from the tool's Qt part.
struct HistoryAccess {
  // A connection to a database (Qt SQL in the program); empty: no history can be reached.
  std::function<std::unique_ptr<SqlConnection>(const DatabaseTarget&)> connect;
  // Where the history's settings are looked for without --db: the report's own folder.
  std::filesystem::path programFolder;
  // The bench of imported files without --bench or a bench in the settings: the PC's name.
  std::string hostName;
  HistoryPlotWriter plot;
};

// The whole program behind main(): usage and help, the summaries of every file on
// out (text or JSON), problems on err, and the plot and the certificate through
// the drawers when asked for; the history's commands through `history`.
int runReport(const CommandLine& commandLine, std::ostream& out, std::ostream& err, const Drawers& drawers,
              const HistoryAccess& history = {});

}  // namespace kelvora::report
