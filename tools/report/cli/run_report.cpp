#include "report/cli/run_report.h"

#include "core/utf8_path.h"
#include "files/test_files.h"
#include "program/channel_programs.h"
#include "report/cli/file_labels.h"
#include "report/cli/history_commands.h"
#include "report/cli/history_report.h"
#include "report/cli/report_json.h"
#include "report/cli/report_text.h"
#include "results/sample_file.h"
#include "results/steps_file.h"

namespace kelvora::report {
namespace {

std::vector<DrawnFile> drawnFiles(std::vector<FileReport>& reports, std::vector<std::optional<CellPast>>& pasts) {
  std::vector<std::string> paths;
  for (const FileReport& report : reports)
    if (report.summary) paths.push_back(report.path);
  const std::vector<std::string> labels = fileLabels(paths);
  std::vector<DrawnFile> files;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    FileReport& report = reports[i];
    if (!report.summary) continue;
    files.push_back({labels[files.size()],
                     report.path,
                     *report.summary,
                     std::move(report.curve),
                     std::move(report.grading),
                     {},
                     std::move(report.steps.steps),
                     std::move(report.pulseMap)});
    if (i < pasts.size()) files.back().past = std::move(pasts[i]);
  }
  return files;
}

// The rated capacity a pulse map's depth is a share of: the results line's; 0 when none is known.
// The rated capacity the results line names, else the program's that ran
// beside the file (<base>_program.txt); 0 without either.
double ratedAhOf(const FileReport& report) {
  if (report.grading.result && report.grading.result->ratedAh > 0) return report.grading.result->ratedAh;
  const std::optional<ProgramReading> reading = readProgramFile(pathFromUtf8(programPathOf(report.path)));
  return reading && reading->program ? reading->program->ratedAh : 0;
}

// The files that gave no summary, joined by ", ".
std::string unreadFiles(const std::vector<FileReport>& reports) {
  std::string names;
  for (const FileReport& report : reports) {
    if (report.summary) continue;
    if (!names.empty()) names += ", ";
    names += report.path;
  }
  return names;
}

// Writes one drawing; false after naming the reason on err. unread names the
// files that could not be read when the drawing must cover every file given.
template <typename Draw>
bool makeDrawing(const std::string& path, const std::vector<DrawnFile>& files, const std::string& unread,
                 std::ostream& err, Draw draw) {
  std::string why;
  if (files.empty()) {
    err << path << ": not written, no file had a usable line\n";
    return false;
  }
  if (!unread.empty()) {
    err << path << ": not written, it covers every file given and these could not be read: " << unread << '\n';
    return false;
  }
  if (!draw(why)) {
    err << path << ": " << why << '\n';
    return false;
  }
  return true;
}

}  // namespace

int runReport(const CommandLine& commandLine, std::ostream& out, std::ostream& err, const Drawers& drawers,
              const HistoryAccess& history) {
  const Options& options = commandLine.options;
  if (!commandLine.error.empty()) {
    err << "kelvora-report: " << commandLine.error << "\n\n" << usageText();
    return kExitUsage;
  }
  if (options.help) {
    out << usageText();
    return kExitOk;
  }
  if (options.command() != Command::Files) return runHistoryCommand(options, out, err, history);

  const bool drawing = !options.plotPath.empty() || !options.pdfPath.empty();
  std::vector<FileReport> reports;
  int status = kExitOk;
  // With --with-history, each file's cell as the history knows it; a history
  // that cannot be read leaves the files reported without it.
  OpenedHistory opened;
  std::vector<std::optional<CellPast>> pasts;
  if (options.withHistory) {
    opened = openHistory(options, history, false);
    if (!opened.store) {
      err << "kelvora-report: " << opened.problem << '\n';
      status = kExitFailed;
    }
  }
  for (const std::string& file : options.files) {
    FileReport report = readSampleFile(file, drawing, err);
    // An IR or step file given with a folder's *.csv: named on err, read with its sample file.
    if (report.isCompanionFile) continue;
    if (report.summary) {
      report.grading = readCellGrading(file, report.firstStamp, err);
      takeTestFigures(*report.summary, report.grading);
      report.steps = readStepsFile(file, err);
      report.pulseMap = pulseMapOf(report.steps.steps, ratedAhOf(report));
    } else {
      status = kExitFailed;
    }
    std::optional<CellPast> past;
    if (opened.store) {
      std::string problem;
      past = cellPastOf(*opened.store, report, err, problem);
      if (!problem.empty()) {
        err << "kelvora-report: " << problem << '\n';
        status = kExitFailed;
        opened.store.reset();  // named once; the other files go without it
      }
    }
    if (!options.json) {
      if (!reports.empty()) out << '\n';
      writeTextReport(out, report);
      if (past) writeCellPastText(out, *past);
    }
    reports.push_back(std::move(report));
    pasts.push_back(std::move(past));
  }
  if (options.json) writeJsonReport(out, reports, pasts);
  // A full disk or a closed pipe must not pass for a report written.
  if (!out.flush()) {
    err << "kelvora-report: the report could not be written\n";
    status = kExitFailed;
  }
  if (!drawing) return status;

  // A certificate stands for every file it was asked for; a plot shows those that could be read.
  const std::string unread = unreadFiles(reports);
  const std::vector<DrawnFile> files = drawnFiles(reports, pasts);
  if (!options.plotPath.empty() && !makeDrawing(options.plotPath, files, "", err, [&](std::string& why) {
        return drawers.plot(files, options.plotPath, options.plotFormat, why);
      }))
    status = kExitFailed;
  if (!options.pdfPath.empty() && !makeDrawing(options.pdfPath, files, unread, err, [&](std::string& why) {
        return drawers.certificate(files, options.pdfPath, why);
      }))
    status = kExitFailed;
  return status;
}

}  // namespace kelvora::report
