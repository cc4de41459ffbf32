#include "report/cli/command_line.h"

#include <algorithm>
#include <iterator>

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

std::string pulseMapPlotPath(std::string_view plotPath) {
  const std::size_t dot = plotPath.rfind('.');
  return std::string(plotPath.substr(0, dot)) + "_pulse_map" + std::string(plotPath.substr(dot));
}

std::optional<PlotFormat> plotFormatOf(std::string_view path) {
  if (endsWithNoCase(path, ".png") && path.size() > 4) return PlotFormat::Png;
  if (endsWithNoCase(path, ".svg") && path.size() > 4) return PlotFormat::Svg;
  return std::nullopt;
}

Command Options::command() const {
  if (!importFolders.empty()) return Command::Import;
  if (!historyCell.empty() || !historyPlotCell.empty()) return Command::History;
  if (!renameFrom.empty()) return Command::RenameCell;
  return Command::Files;
}

namespace {

// An option of the history that takes one value, as its next argument or after "=".
struct ValueOption {
  std::string_view name;
  std::string_view what;  // "--db needs a database"
  std::string Options::*value;
};
const ValueOption kValueOptions[] = {{"--db", "a database", &Options::db},
                                     {"--bench", "a bench name", &Options::bench},
                                     {"--history", "a cell name", &Options::historyCell}};

// Whether arg is the option name, alone or as "name=value".
bool isOption(std::string_view arg, std::string_view name) {
  return arg == name || (arg.starts_with(name) && arg.substr(name.size()).starts_with('='));
}

// What is wrong with options that do not go together, or nothing.
std::optional<std::string> mismatch(const Options& o) {
  const bool history = !o.historyCell.empty() || !o.historyPlotCell.empty();
  const int commands = (o.importFolders.empty() ? 0 : 1) + (history ? 1 : 0) + (o.renameFrom.empty() ? 0 : 1);
  if (commands > 1) return "--import, --history (--history-plot) and --rename-cell go one at a time";
  if (commands == 1 && !o.files.empty())
    return "sample files go without --import, --history, --history-plot and --rename-cell";
  if (commands == 0 && o.files.empty()) return "no sample file given";
  if (commands == 1 && (!o.plotPath.empty() || !o.pdfPath.empty() || o.withHistory))
    return "--plot, --pdf and --with-history go with sample files";
  if (o.json && o.historyCell.empty() && o.files.empty()) return "--json goes with sample files or --history";
  if (!o.bench.empty() && o.importFolders.empty()) return "--bench goes with --import";
  if (!o.db.empty() && commands == 0 && !o.withHistory)
    return "--db goes with --import, --history, --history-plot, --rename-cell or --with-history";
  return std::nullopt;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  Options& options = result.options;
  bool filesOnly = false;
  // The next argument as the value of `option`, or an error that says what it needs.
  const auto next = [&](std::size_t& i, std::string_view option, std::string_view what, std::string& value) {
    if (i + 1 < args.size() && !args[i + 1].empty()) {
      value = args[++i];
      return true;
    }
    result.error = std::string(option) + " needs " + std::string(what);
    return false;
  };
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
    } else if (arg == "--with-history") {
      options.withHistory = true;
    } else if (arg == "--import") {
      // Every argument up to the next option is a folder.
      while (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
        options.importFolders.push_back(args[++i]);
      if (options.importFolders.empty()) {
        result.error = "--import needs a folder";
        return result;
      }
    } else if (arg == "--history-plot") {
      if (!next(i, arg, "a cell name and an output file", options.historyPlotCell) ||
          !next(i, arg, "a cell name and an output file", options.historyPlotPath))
        return result;
      const auto format = plotFormatOf(options.historyPlotPath);
      if (!format) {
        result.error = "--history-plot needs an output file ending in .png or .svg";
        return result;
      }
      options.historyPlotFormat = *format;
    } else if (arg == "--rename-cell") {
      if (!next(i, arg, "the old and the new cell name", options.renameFrom) ||
          !next(i, arg, "the old and the new cell name", options.renameTo))
        return result;
    } else if (const auto* named = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                                [&](const ValueOption& o) { return isOption(arg, o.name); });
               named != std::end(kValueOptions)) {
      std::string& field = options.*(named->value);
      if (arg.size() > named->name.size()) {
        field = arg.substr(named->name.size() + 1);
      } else if (!next(i, named->name, named->what, field)) {
        return result;
      }
      if (field.empty()) {
        result.error = std::string(named->name) + " needs " + std::string(named->what);
        return result;
      }
    } else {
      const OutputOption* option = nullptr;
      for (const OutputOption& o : kOutputOptions)
        if (isOption(arg, o.name)) option = &o;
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
  if (options.help) return result;
  if (auto why = mismatch(options)) result.error = *why;
  return result;
}

std::string_view usageText() {
  return "Usage: kelvora-report [--json] [--plot OUT.png|OUT.svg] [--pdf OUT.pdf] [--with-history [--db DB]]\n"
         "                     FILE.csv [FILE.csv ...]\n"
         "       kelvora-report [--db DB] --import FOLDER [FOLDER ...] [--bench NAME]\n"
         "       kelvora-report [--db DB] [--json] --history CELL [--history-plot CELL OUT.png|OUT.svg]\n"
         "       kelvora-report [--db DB] --rename-cell OLD NEW\n"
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
         "                  per file, into OUT (.png or .svg); files with a pulse map\n"
         "                  (their NAME_steps.csv) also draw it into OUT_pulse_map\n"
         "  --pdf OUT       write a test certificate: with several files a first page\n"
         "                  comparing the cells by capacity, then one page per file,\n"
         "                  and the steps of a file with a NAME_steps.csv beside it\n"
         "  -h, --help      show this text\n"
         "\n"
         "The history (every test the program or an import recorded, per cell):\n"
         "  --db DB         the history's database: postgresql://USER@HOST[:PORT]/DATABASE\n"
         "                  [?sslmode=MODE] (the password from the user's pgpass file), a\n"
         "                  settings file *.txt as kelvora-history.txt, or an SQLite file;\n"
         "                  without it the history of the report's own folder (its\n"
         "                  kelvora-history.txt, else its kelvora-history.sqlite)\n"
         "  --import FOLDER...\n"
         "                  add every sample file under the folders (subfolders too; *.csv\n"
         "                  but *_IR.csv and *_steps.csv) to the history; a file already\n"
         "                  there (by its SHA-256) is left alone, a file of a row of this\n"
         "                  bench and path with another content (one that grew) updates it\n"
         "  --bench NAME    the bench of imported files (default: the history settings'\n"
         "                  bench, else the PC's name)\n"
         "  --history CELL  every test of the cell, oldest first, and its capacity trend\n"
         "  --history-plot CELL OUT\n"
         "                  draw the cell's capacity and internal resistance per test\n"
         "                  over the dates into OUT (.png or .svg)\n"
         "  --rename-cell OLD NEW\n"
         "                  give every test of the cell OLD the name NEW\n"
         "  --with-history  with sample files: each file's earlier tests of its cell (the\n"
         "                  file name without its _NNN counter) in the text, the JSON and\n"
         "                  the certificate\n"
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
         "arguments. The history's commands give 1 when the database cannot be reached\n"
         "or read, or a folder to import cannot be searched; files that are no sample\n"
         "files are named and skipped.\n";
}

}  // namespace kelvora::report
