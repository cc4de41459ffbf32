#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <QString>
// windows.h before shellapi.h, which needs its declarations.
#include <windows.h>

#include <shellapi.h>
#endif

#include "certificate.h"
#include "drawing_output.h"
#include "files/program_folder.h"
#include "history_database.h"
#include "plot_chart.h"
#include "report/cli/command_line.h"
#include "report/cli/run_report.h"

namespace {

// The arguments after the program's name, in UTF-8, as the report reads its paths
// (pathFromUtf8). Windows hands main() its arguments in the ANSI code page (932 on a
// Japanese PC), where 電池試験①.csv would be no such file; the wide command line
// holds them as typed.
std::vector<std::string> utf8Arguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(QString::fromWCharArray(wide[i]).toStdString());
  LocalFree(wide);
  return args;
#else
  return {argv + 1, argv + argc};
#endif
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvora::report;
  const CommandLine commandLine = parseCommandLine(utf8Arguments(argc, argv));
  const Drawers drawers{writePlot, writeCertificate};
  const Options& o = commandLine.options;
  if (!commandLine.error.empty() || o.help || (o.command() == Command::Files && !o.withHistory))
    return runReport(commandLine, std::cout, std::cerr, drawers);
  // The history's database through Qt SQL, whose drivers come with an
  // application: one for the whole run, which the drawings use too.
  int status = kExitFailed;
  withApplication([&] {
    status = runReport(commandLine, std::cout, std::cerr, drawers, qtHistoryAccess(kelvora::programFolder()));
    return true;
  });
  return status;
}
