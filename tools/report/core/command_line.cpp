#include "report/core/command_line.h"

namespace kelvora::report {
namespace {

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != suffix[i]) return false;
  }
  return true;
}

bool setPlot(std::string_view path, Options& options, std::string& error) {
  const auto format = plotFormatOf(path);
  if (!format) {
    error = "--plot needs an output file ending in .png or .svg";
    return false;
  }
  options.plotPath = path;
  options.plotFormat = *format;
  return true;
}

}  // namespace

std::optional<PlotFormat> plotFormatOf(std::string_view path) {
  if (endsWithNoCase(path, ".png") && path.size() > 4) return PlotFormat::Png;
  if (endsWithNoCase(path, ".svg") && path.size() > 4) return PlotFormat::Svg;
  return std::nullopt;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  Options& options = result.options;
  bool filesOnly = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.emplace_back(arg);
    } else if (arg == "--") {
      filesOnly = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--plot") {
      if (i + 1 == args.size()) {
        result.error = "--plot needs an output file";
        return result;
      }
      if (!setPlot(args[++i], options, result.error)) return result;
    } else if (arg.starts_with("--plot=")) {
      if (!setPlot(arg.substr(7), options, result.error)) return result;
    } else {
      result.error = "unknown option " + std::string(arg);
      return result;
    }
  }
  if (!options.help && options.files.empty()) result.error = "no sample file given";
  return result;
}

std::string_view usageText() {
  return "Usage: kelvora-report [--json] [--plot OUT.png|OUT.svg] FILE.csv [FILE.csv ...]\n"
         "\n"
         "Summarises Kelvora discharge sample files (CP932 CSV with the Kelvora header):\n"
         "start and end, duration, capacity (Ah) and energy (Wh) integrated with\n"
         "trapezoids over the real time between lines, mean current, start, final and\n"
         "minimum voltage, the end voltage and whether the test reached it, and the\n"
         "alarms seen.\n"
         "\n"
         "  --json          print the summaries as JSON\n"
         "  --plot OUT      draw voltage and current against elapsed time, one colour\n"
         "                  per file, into OUT (.png or .svg)\n"
         "  -h, --help      show this text\n"
         "\n"
         "Lines that cannot be read are reported on stderr with their line number and\n"
         "skipped. Exit status: 0 when every file had usable lines, 1 when a file had\n"
         "none or the plot could not be written, 2 for wrong arguments.\n";
}

}  // namespace kelvora::report
