#include "report/core/run_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sample_files.h"

namespace kelvora::report::test {
namespace {

// Records what runReport hands to the plot instead of drawing it.
struct PlotCall {
  std::vector<PlotCurve> curves;
  std::string path;
  bool succeed = true;
  int calls = 0;
  PlotWriter writer() {
    return [this](const std::vector<PlotCurve>& c, const std::string& p, PlotFormat, std::string& error) {
      ++calls;
      curves = c;
      path = p;
      if (!succeed) error = "cannot be written: disk full";
      return succeed;
    };
  }
};

class RunReport : public SampleFiles {
 protected:
  int run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return runReport(parseCommandLine(args), out, err, plot.writer());
  }
  std::string goodFile(const std::string& name) {
    return writeSampleFile(name, {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"),
                                  dataLine("2024/05/01", "11:00:00", "1:00:00", "11.000", "2.000")});
  }

  std::ostringstream out;
  std::ostringstream err;
  PlotCall plot;
};

TEST_F(RunReport, AForeignFileFailsWithStatusOneWhileTheOthersAreStillReported) {
  const std::string good = goodFile("cell1.csv");
  const std::string foreign = writeBytes("notes.csv", "just some text\r\n");
  EXPECT_EQ(run({good, foreign}), 1);
  EXPECT_NE(out.str().find("  capacity      2.000 Ah\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(foreign + "\n  error         no usable line"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find(foreign + ": is not a Kelvora sample file"), std::string::npos) << err.str();
  EXPECT_EQ(run({good}), 0);
  EXPECT_EQ(err.str(), "");
}

TEST_F(RunReport, JsonCarriesEveryFileInOneDocument) {
  EXPECT_EQ(run({"--json", goodFile("a.csv"), goodFile("b.csv")}), 0);
  const std::string text = out.str();
  EXPECT_EQ(text.front(), '{');
  EXPECT_EQ(text.find("capacity      "), std::string::npos);  // no text report mixed in
  EXPECT_NE(text.find("\"capacity_ah\": 2.000"), text.rfind("\"capacity_ah\": 2.000"));
}

TEST_F(RunReport, ThePlotGetsOneCurvePerUsableFileNamedAfterIt) {
  const std::string a = goodFile("cell1.csv");
  const std::string b = goodFile("cell2.CSV.bak");
  const std::string foreign = writeBytes("notes.csv", "x\r\n");
  EXPECT_EQ(run({a, foreign, b, "--plot", path("out.png")}), 1);  // the foreign file still fails
  ASSERT_EQ(plot.curves.size(), 2u);
  EXPECT_EQ(plot.curves[0].label, "cell1");
  EXPECT_EQ(plot.curves[1].label, "cell2.CSV.bak");
  EXPECT_EQ(plot.path, path("out.png"));
  ASSERT_EQ(plot.curves[0].points.size(), 2u);
  EXPECT_DOUBLE_EQ(plot.curves[0].points[1].seconds, 3600);
  EXPECT_DOUBLE_EQ(plot.curves[0].points[1].volts, 11);
}

TEST_F(RunReport, APlotThatCannotBeWrittenOrHasNothingToShowFails) {
  plot.succeed = false;
  EXPECT_EQ(run({goodFile("a.csv"), "--plot", "/no/such/dir/out.png"}), 1);
  EXPECT_EQ(err.str(), "/no/such/dir/out.png: cannot be written: disk full\n");

  plot = {};
  EXPECT_EQ(run({path("absent.csv"), "--plot", path("out.svg")}), 1);
  EXPECT_EQ(plot.calls, 0);
  EXPECT_NE(err.str().find(path("out.svg") + ": no plot written"), std::string::npos) << err.str();
}

TEST_F(RunReport, AReportThatCannotBeWrittenFails) {
  std::ostream unwritable(nullptr);  // every write sets badbit, like a full disk
  EXPECT_EQ(runReport(parseCommandLine({goodFile("a.csv")}), unwritable, err, plot.writer()), 1);
  EXPECT_EQ(err.str(), "kelvora-report: the report could not be written\n");
}

TEST_F(RunReport, WrongArgumentsGiveStatusTwoAndHelpGivesTheUsage) {
  EXPECT_EQ(run({"--frobnicate", "a.csv"}), 2);
  EXPECT_EQ(err.str().rfind("kelvora-report: unknown option --frobnicate\n\nUsage: kelvora-report", 0), 0u) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(out.str(), usageText());
}

}  // namespace
}  // namespace kelvora::report::test
