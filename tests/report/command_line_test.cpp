#include "report/cli/command_line.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace kelvora::report {
namespace {

struct ArgsCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> files;
  bool json;
  std::string plot;
  const char* error;
  friend std::ostream& operator<<(std::ostream& os, const ArgsCase& c) {
    for (const auto& a : c.args) os << a << ' ';
    return os;
  }
};

class CommandLineCases : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineCases, ReadsFilesAndOptions) {
  const ArgsCase& c = GetParam();
  const CommandLine parsed = parseCommandLine(c.args);
  EXPECT_EQ(parsed.error, c.error);
  if (!parsed.error.empty()) return;
  EXPECT_EQ(parsed.options.files, c.files);
  EXPECT_EQ(parsed.options.json, c.json);
  EXPECT_EQ(parsed.options.plotPath, c.plot);
}

INSTANTIATE_TEST_SUITE_P(
    Args, CommandLineCases,
    ::testing::Values(
        ArgsCase{"Files", {"a.csv", "b.csv"}, {"a.csv", "b.csv"}, false, "", ""},
        ArgsCase{"JsonAndPlot", {"--json", "a.csv", "--plot", "out.png"}, {"a.csv"}, true, "out.png", ""},
        ArgsCase{"PlotEqualsSvg", {"--plot=out.SVG", "a.csv"}, {"a.csv"}, false, "out.SVG", ""},
        ArgsCase{"EndOfOptions", {"--", "--json", "-"}, {"--json", "-"}, false, "", ""},
        ArgsCase{"NoFile", {}, {}, false, "", "no sample file given"},
        ArgsCase{"PlotWithoutFile", {"a.csv", "--plot"}, {}, false, "", "--plot needs an output file"},
        ArgsCase{"PlotJpg",
                 {"a.csv", "--plot", "out.jpg"},
                 {},
                 false,
                 "",
                 "--plot needs an output file ending in .png or .svg"},
        ArgsCase{"PlotOnlyExtension",
                 {"a.csv", "--plot=.png"},
                 {},
                 false,
                 "",
                 "--plot needs an output file ending in .png or .svg"},
        ArgsCase{"UnknownOption", {"a.csv", "--jsn"}, {}, false, "", "unknown option --jsn"},
        ArgsCase{"PdfWithoutFile", {"a.csv", "--pdf"}, {}, false, "", "--pdf needs an output file"},
        ArgsCase{"PdfPng", {"a.csv", "--pdf", "cert.png"}, {}, false, "", "--pdf needs an output file ending in .pdf"},
        ArgsCase{
            "OptionThatOnlyStartsLikePlot", {"a.csv", "--plotx=a.png"}, {}, false, "", "unknown option --plotx=a.png"}),
    kelvora::test::RowName());

// The history's options: what each run does, and the options that do not go together.
struct HistoryArgsCase {
  const char* name;
  std::vector<std::string> args;
  Command command;
  Options expected;  // the fields of the history compared
  const char* error;
  friend std::ostream& operator<<(std::ostream& os, const HistoryArgsCase& c) {
    for (const auto& a : c.args) os << a << ' ';
    return os;
  }
};

Options historyOptions(std::function<void(Options&)> set) {
  Options o;
  set(o);
  return o;
}

class HistoryArgsCases : public ::testing::TestWithParam<HistoryArgsCase> {};

TEST_P(HistoryArgsCases, ReadsTheHistorysOptions) {
  const HistoryArgsCase& c = GetParam();
  const CommandLine parsed = parseCommandLine(c.args);
  EXPECT_EQ(parsed.error, c.error);
  if (!parsed.error.empty()) return;
  const Options& o = parsed.options;
  const Options& e = c.expected;
  EXPECT_EQ(o.command(), c.command);
  EXPECT_EQ(o.db, e.db);
  EXPECT_EQ(o.withHistory, e.withHistory);
  EXPECT_EQ(o.importFolders, e.importFolders);
  EXPECT_EQ(o.bench, e.bench);
  EXPECT_EQ(o.historyCell, e.historyCell);
  EXPECT_EQ(o.historyPlotCell, e.historyPlotCell);
  EXPECT_EQ(o.historyPlotPath, e.historyPlotPath);
  EXPECT_EQ(o.historyPlotFormat, e.historyPlotFormat);
  EXPECT_EQ(o.renameFrom, e.renameFrom);
  EXPECT_EQ(o.renameTo, e.renameTo);
  EXPECT_EQ(o.files, e.files);
  EXPECT_EQ(o.json, e.json);
}

INSTANTIATE_TEST_SUITE_P(
    History, HistoryArgsCases,
    ::testing::Values(
        HistoryArgsCase{"import folders up to the next option",
                        {"--import", "lab", "old lab", "--db", "h.sqlite", "--bench", "bench-2"},
                        Command::Import,
                        historyOptions([](Options& o) {
                          o.importFolders = {"lab", "old lab"};
                          o.db = "h.sqlite";
                          o.bench = "bench-2";
                        }),
                        ""},
        HistoryArgsCase{"import without a folder",
                        {"--import", "--db", "h.sqlite"},
                        Command::Import,
                        {},
                        "--import needs a folder"},
        HistoryArgsCase{"history with json and a server",
                        {"--db=postgresql://lab@db:5433/kelvora", "--json", "--history", "cell7"},
                        Command::History,
                        historyOptions([](Options& o) {
                          o.db = "postgresql://lab@db:5433/kelvora";
                          o.historyCell = "cell7";
                          o.json = true;
                        }),
                        ""},
        HistoryArgsCase{"history and its plot",
                        {"--history=cell7", "--history-plot", "cell7", "c.SVG"},
                        Command::History,
                        historyOptions([](Options& o) {
                          o.historyCell = "cell7";
                          o.historyPlotCell = "cell7";
                          o.historyPlotPath = "c.SVG";
                          o.historyPlotFormat = PlotFormat::Svg;
                        }),
                        ""},
        HistoryArgsCase{"plot alone",
                        {"--history-plot", "cell7", "c.png"},
                        Command::History,
                        historyOptions([](Options& o) {
                          o.historyPlotCell = "cell7";
                          o.historyPlotPath = "c.png";
                        }),
                        ""},
        HistoryArgsCase{"plot to a pdf",
                        {"--history-plot", "cell7", "c.pdf"},
                        Command::History,
                        {},
                        "--history-plot needs an output file ending in .png or .svg"},
        HistoryArgsCase{"plot without its file",
                        {"--history-plot", "cell7"},
                        Command::History,
                        {},
                        "--history-plot needs a cell name and an output file"},
        HistoryArgsCase{"rename",
                        {"--rename-cell", "cell7", "pack-1"},
                        Command::RenameCell,
                        historyOptions([](Options& o) {
                          o.renameFrom = "cell7";
                          o.renameTo = "pack-1";
                        }),
                        ""},
        HistoryArgsCase{"rename without the new name",
                        {"--rename-cell", "cell7"},
                        Command::RenameCell,
                        {},
                        "--rename-cell needs the old and the new cell name"},
        HistoryArgsCase{"an empty cell name", {"--history="}, Command::History, {}, "--history needs a cell name"},
        HistoryArgsCase{
            "db without a value", {"--history", "c", "--db"}, Command::History, {}, "--db needs a database"},
        HistoryArgsCase{"files with their history",
                        {"a.csv", "--with-history", "--db", "h.sqlite"},
                        Command::Files,
                        historyOptions([](Options& o) {
                          o.files = {"a.csv"};
                          o.withHistory = true;
                          o.db = "h.sqlite";
                        }),
                        ""},
        HistoryArgsCase{"two commands",
                        {"--history", "c", "--rename-cell", "a", "b"},
                        Command::History,
                        {},
                        "--import, --history (--history-plot) and --rename-cell go one at a time"},
        HistoryArgsCase{"files beside a command",
                        {"a.csv", "--history", "c"},
                        Command::History,
                        {},
                        "sample files go without --import, --history, --history-plot and --rename-cell"},
        HistoryArgsCase{"a certificate of the history",
                        {"--history", "c", "--pdf", "c.pdf"},
                        Command::History,
                        {},
                        "--plot, --pdf and --with-history go with sample files"},
        HistoryArgsCase{"json of an import",
                        {"--import", "lab", "--json"},
                        Command::Import,
                        {},
                        "--json goes with sample files or --history"},
        HistoryArgsCase{"bench without an import",
                        {"--history", "c", "--bench", "b"},
                        Command::History,
                        {},
                        "--bench goes with --import"},
        HistoryArgsCase{"db for plain files",
                        {"a.csv", "--db", "h.sqlite"},
                        Command::Files,
                        {},
                        "--db goes with --import, --history, --history-plot, --rename-cell or --with-history"},
        HistoryArgsCase{"with history alone", {"--with-history"}, Command::Files, {}, "no sample file given"}),
    kelvora::test::RowName());

TEST(CommandLine, HelpNeedsNoFileAndPlotFormatFollowsTheName) {
  const CommandLine help = parseCommandLine({"--help"});
  EXPECT_TRUE(help.options.help);
  EXPECT_EQ(help.error, "");
  EXPECT_EQ(parseCommandLine({"-h"}).options.help, true);
  EXPECT_EQ(parseCommandLine({"a.csv", "--plot", "x.Png"}).options.plotFormat, PlotFormat::Png);
  EXPECT_EQ(parseCommandLine({"a.csv", "--plot", "x.svg"}).options.plotFormat, PlotFormat::Svg);
  EXPECT_EQ(parseCommandLine({"a.csv", "--pdf", "cert.PDF"}).options.pdfPath, "cert.PDF");
  EXPECT_EQ(parseCommandLine({"--pdf=c.pdf", "a.csv"}).options.pdfPath, "c.pdf");
}

}  // namespace
}  // namespace kelvora::report
