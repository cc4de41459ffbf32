/*
 * Turns the command line into options and runs the simulator, whose result becomes the exit
 * status; help exits with 0 and a bad command line with 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "loadsim/options.h"
#include "loadsim/simulator.h"

int main(int argc, char** argv) {
  using namespace kelvora::loadsim;
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!parseOptions(args, options, error)) {
    std::fputs(("kelvora-loadsim: " + error + "\nTry --help.\n").c_str(), stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  return Simulator(std::move(options)).run();
}
