#include <iostream>
#include <string>
#include <vector>

#include "certificate.h"
#include "plot_chart.h"
#include "report/cli/command_line.h"
#include "report/cli/run_report.h"

int main(int argc, char** argv) {
  using namespace kelvora::report;
  const std::vector<std::string> args(argv + 1, argv + argc);
  return runReport(parseCommandLine(args), std::cout, std::cerr, Drawers{writePlot, writeCertificate});
}
