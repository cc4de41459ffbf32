#include "report/cli/command_line.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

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
