#include "report/cli/command_line.h"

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

bool setPdf(std::string_view path, Options& options, std::string& error) {
  if (!endsWithNoCase(path, ".pdf") || path.size() <= 4) {
    error = "--pdf needs an output file ending in .pdf";
    return false;
  }
  options.pdfPath = path;
  return true;
}

// An option that takes the output file as its next argument or after "=".
struct OutputOption {
  std::string_view name;
  bool (*set)(std::string_view path, Options& options, std::string& error);
};
constexpr OutputOption kOutputOptions[] = {{"--plot", setPlot}, {"--pdf", setPdf}};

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
    } else {
      const OutputOption* option = nullptr;
      for (const OutputOption& o : kOutputOptions)
        if (arg == o.name || (arg.starts_with(o.name) && arg.substr(o.name.size()).starts_with('='))) option = &o;
      if (!option) {
        result.error = "unknown option " + std::string(arg);
        return result;
      }
      std::string_view value;
      if (arg.size() > option->name.size()) {
        value = arg.substr(option->name.size() + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        result.error = std::string(option->name) + " needs an output file";
        return result;
      }
      if (!option->set(value, options, result.error)) return result;
    }
  }
  if (!options.help && options.files.empty()) result.error = "no sample file given";
  return result;
}

std::string_view usageText() {
  return "Usage: kelvora-report [--json] [--plot OUT.png|OUT.svg] [--pdf OUT.pdf] FILE.csv [FILE.csv ...]\n"
         "\n"
         "Summarises Kelvora discharge sample files (CP932 CSV with the Kelvora header):\n"
         "start and end, duration, capacity (Ah) and energy (Wh) integrated with\n"
         "trapezoids over the real time between lines, mean current, start, final and\n"
         "minimum voltage, the end voltage and whether the test reached it, and the\n"
         "alarms seen. Energy is integrated from voltage x current of each line, not\n"
         "from the rounded power column.\n"
         "\n"
         "  --json          print the summaries as JSON\n"
         "  --plot OUT      draw voltage and current against elapsed time, one colour\n"
         "                  per file, into OUT (.png or .svg)\n"
         "  --pdf OUT       write a test certificate: with several files a first page\n"
         "                  comparing the cells by capacity, then one page per file\n"
         "  -h, --help      show this text\n"
         "\n"
         "The end voltage counts as reached when the last line without an alarm is\n"
         "below it; a test below it only on lines with an alarm (a lost line reads 0 V)\n"
         "says so. Gaps between lines longer than ten sample periods are listed; the\n"
         "figures integrate across them.\n"
         "\n"
         "Lines that cannot be read, a second header, and lines holding a reading no\n"
         "load can report are named on stderr with their line number and left out. A\n"
         "file whose date, time and elapsed time go back is refused at that line. The\n"
         "plot and the certificate are written whole or not at all: an old file of the\n"
         "name stays as it was when writing fails. The certificate is written only when\n"
         "every file could be read. Exit status: 0 when every file was read, 1 when a\n"
         "file could not be or the plot or the certificate was not written, 2 for wrong\n"
         "arguments.\n";
}

}  // namespace kelvora::report
