#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loadsim/load.h"
#include "loadsim/thermometer.h"

namespace kelvora::loadsim {

inline constexpr std::size_t kMaxLoads = 4;

struct Options {
  std::string linkPath;
  std::int32_t baud = 0;   // line time emulated at this speed; 0 none
  std::uint32_t seed = 1;  // for garbage replies
  bool events = false;
  bool quitOnStdinEof = false;
  bool help = false;
  std::vector<Load> loads;
  std::optional<ThermometerSettings> thermometer;  // the module, when asked for
};

// Reads the command line (without the program name). False with a message when
// it is not valid; with --help, true and nothing else checked.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

std::string usageText();

}  // namespace kelvora::loadsim
