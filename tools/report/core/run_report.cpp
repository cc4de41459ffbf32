#include "report/core/run_report.h"

#include <filesystem>

#include "report/core/report_json.h"
#include "report/core/report_text.h"
#include "report/core/sample_file.h"

namespace kelvora::report {
namespace {

std::string curveLabel(const std::string& path) {
  std::filesystem::path p(path);
  return p.extension() == ".csv" ? p.stem().string() : p.filename().string();
}

}  // namespace

int runReport(const CommandLine& commandLine, std::ostream& out, std::ostream& err, const PlotWriter& plot) {
  const Options& options = commandLine.options;
  if (!commandLine.error.empty()) {
    err << "kelvora-report: " << commandLine.error << "\n\n" << usageText();
    return kExitUsage;
  }
  if (options.help) {
    out << usageText();
    return kExitOk;
  }

  const bool plotting = !options.plotPath.empty();
  std::vector<FileReport> reports;
  int status = kExitOk;
  for (const std::string& file : options.files) {
    FileReport report = readSampleFile(file, plotting, err);
    if (!report.summary) status = kExitFailed;
    if (!options.json) {
      if (!reports.empty()) out << '\n';
      writeTextReport(out, report);
    }
    reports.push_back(std::move(report));
  }
  if (options.json) writeJsonReport(out, reports);
  // A full disk or a closed pipe must not pass for a report written.
  if (!out.flush()) {
    err << "kelvora-report: the report could not be written\n";
    status = kExitFailed;
  }

  if (plotting) {
    std::vector<PlotCurve> curves;
    for (FileReport& report : reports)
      if (report.summary) curves.push_back({curveLabel(report.path), std::move(report.curve)});
    std::string why;
    if (curves.empty()) {
      err << options.plotPath << ": no plot written, no file had a usable line\n";
      status = kExitFailed;
    } else if (!plot(curves, options.plotPath, options.plotFormat, why)) {
      err << options.plotPath << ": " << why << '\n';
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace kelvora::report
