#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::report {

enum class PlotFormat { Png, Svg };

struct Options {
  std::vector<std::string> files;
  bool json = false;
  bool help = false;
  std::string plotPath;  // empty: no plot
  PlotFormat plotFormat = PlotFormat::Png;
  std::string pdfPath;  // empty: no certificate
};

struct CommandLine {
  Options options;
  std::string error;  // not empty when the arguments cannot be used
};

// Reads the arguments after the program name: FILE... --json --plot OUT
// (--plot=OUT), --pdf OUT (--pdf=OUT), --help (-h), and "--" before file names
// that start with "-".
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The plot format of an output name: ".png" or ".svg", in any letter case.
std::optional<PlotFormat> plotFormatOf(std::string_view path);

// The text of --help.
std::string_view usageText();

}  // namespace kelvora::report
