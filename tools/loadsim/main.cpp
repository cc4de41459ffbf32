/*
 * Parses the command line and runs the simulator on this thread, with a Modbus thermometer beside
 * it if one was asked for and built in. A bad command line, or a thermometer this build lacks,
 * exits with 2; a thermometer that fails to start exits with 1.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "loadsim/options.h"
#include "loadsim/simulator.h"
#ifdef KELVORA_LOADSIM_THERMOMETER
#include <QCoreApplication>

#include "loadsim/thermometer/modbus_thermometer.h"
#endif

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
  if (!options.thermometer) return Simulator(std::move(options)).run();
#ifdef KELVORA_LOADSIM_THERMOMETER
  // The thermometer's server runs Qt's event loop in a thread of its own; the
  // emulator's loop stays as it is, on this one.
  QCoreApplication app(argc, argv);
  // Reads options before they are moved into the simulator, and is declared ahead of the module so
  // that it outlives it.
  ThermometerBoard board(*options.thermometer, options.loads.size());
  ModbusThermometer module(board);
  if (!module.start(error)) {
    std::fputs(("kelvora-loadsim: " + error + "\n").c_str(), stderr);
    return 1;
  }
  return Simulator(std::move(options), &board).run();
#else
  std::fputs("kelvora-loadsim: built without Qt Serial Bus, so without --thermometer\n", stderr);
  return 2;
#endif
}
