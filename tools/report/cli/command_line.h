#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::report {

enum class PlotFormat { Png, Svg };

// What a run of the report does: the summaries of sample files (with their
// plot and certificate), or one of the history's commands.
enum class Command { Files, Import, History, RenameCell };

struct Options {
  std::vector<std::string> files;
  bool json = false;
  bool help = false;
  std::string plotPath;  // empty: no plot
  PlotFormat plotFormat = PlotFormat::Png;
  std::string pdfPath;  // empty: no certificate

  // The history.
  std::string db;            // --db: empty for the program folder's history
  bool withHistory = false;  // --with-history: each file's earlier tests of its cell
  std::vector<std::string> importFolders;
  std::string bench;            // --bench: the bench of imported files; empty for the PC's
  std::string historyCell;      // --history: empty for none
  std::string historyPlotCell;  // --history-plot CELL OUT: empty for none
  std::string historyPlotPath;
  PlotFormat historyPlotFormat = PlotFormat::Png;
  std::string renameFrom;  // --rename-cell OLD NEW: empty for none
  std::string renameTo;

  Command command() const;
};

struct CommandLine {
  Options options;
  std::string error;  // not empty when the arguments cannot be used
};

// Reads the arguments after the program name: FILE... --json --plot OUT
// (--plot=OUT), --pdf OUT (--pdf=OUT), --help (-h), and "--" before file names
// that start with "-"; the history's --db DB, --with-history, --import
// FOLDER..., --bench NAME, --history CELL, --history-plot CELL OUT and
// --rename-cell OLD NEW (those of one value also as --db=DB and the like).
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The plot format of an output name: ".png" or ".svg", in any letter case.
std::optional<PlotFormat> plotFormatOf(std::string_view path);

// Where --plot OUT draws the pulse maps beside the curves: "curves.png" gives
// "curves_pulse_map.png". OUT is a name plotFormatOf takes.
std::string pulseMapPlotPath(std::string_view plotPath);

// The text of --help.
std::string_view usageText();

}  // namespace kelvora::report
