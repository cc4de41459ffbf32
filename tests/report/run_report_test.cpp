#include "report/cli/run_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora::report::test {
namespace {

using namespace kelvora::test;

// Records what runReport hands to the plot and the certificate instead of drawing them.
struct DrawCall {
  std::vector<DrawnFile> files;
  std::string path;
  bool succeed = true;
  // Tells a drawer that was not called from one called with no files; failed attempts count too,
  // since it is raised before the outcome is decided.
  int calls = 0;
  bool take(const std::vector<DrawnFile>& f, const std::string& p, std::string& error) {
    ++calls;
    files = f;
    path = p;
    if (!succeed) error = "cannot be written: disk full";
    return succeed;
  }
};

struct DrawCalls {
  DrawCall plot;
  DrawCall certificate;
  // The functions hold a pointer to this object, so it must stay alive and in place while they are
  // in use. The plot format is dropped, so the recorders cannot show which one was asked for.
  Drawers drawers() {
    return {[this](const std::vector<DrawnFile>& f, const std::string& p, PlotFormat, std::string& error) {
              return plot.take(f, p, error);
            },
            [this](const std::vector<DrawnFile>& f, const std::string& p, std::string& error) {
              return certificate.take(f, p, error);
            }};
  }
};

class RunReport : public SampleFiles {
 protected:
  int run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return runReport(parseCommandLine(args), out, err, draw.drawers());
  }
  std::string goodFile(const std::string& name) {
    // 2 A held for one hour gives the 2 Ah that several tests expect, with the voltage falling
    // from 12 V to 11 V.
    return writeSampleFile(name, {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"),
                                  dataLine("2024/05/01", "11:00:00", "1:00:00", "11.000", "2.000")});
  }

  std::ostringstream out;
  std::ostringstream err;
  DrawCalls draw;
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
  // Two different positions prove that both files are in the text. With one match they would be
  // equal, and with none both would be npos, so either case fails.
  EXPECT_NE(text.find("\"capacity_ah\": 2,"), text.rfind("\"capacity_ah\": 2,"));
}

TEST_F(RunReport, ThePlotGetsOneCurvePerUsableFileNamedAfterIt) {
  const std::string a = goodFile("cell1.csv");
  const std::string b = goodFile("cell2.CSV.bak");
  const std::string foreign = writeBytes("notes.csv", "x\r\n");
  EXPECT_EQ(run({a, foreign, b, "--plot", path("out.png")}), kExitFailed);  // the foreign file still fails
  const auto& files = draw.plot.files;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].label, "cell1");
  EXPECT_EQ(files[1].label, "cell2.CSV.bak");
  EXPECT_EQ(draw.plot.path, path("out.png"));
  const auto volts = files[0].curve.line(CurveEnvelope::Quantity::Volts);
  ASSERT_EQ(volts.size(), 2u);
  EXPECT_DOUBLE_EQ(volts[1].seconds, 3600);
  EXPECT_DOUBLE_EQ(volts[1].value, 11);
  EXPECT_DOUBLE_EQ(files[0].summary.capacityAh, 2);
  EXPECT_EQ(draw.certificate.calls, 0);
}

TEST_F(RunReport, TheCertificateGetsTheFilesInTheirOrderBesideThePlot) {
  std::filesystem::create_directories(path("a"));
  std::filesystem::create_directories(path("b"));
  const std::string a = goodFile("a/run.csv");
  const std::string b = goodFile("b/run.csv");
  EXPECT_EQ(run({a, b, "--pdf", path("cert.pdf"), "--plot", path("out.png")}), kExitOk);
  ASSERT_EQ(draw.certificate.files.size(), 2u);
  EXPECT_EQ(draw.certificate.path, path("cert.pdf"));
  // Both files are named run.csv, so the folder joins the label to keep them apart; in the plot
  // test above, names that differ stand without it.
  EXPECT_EQ(draw.certificate.files[0].label, "a/run");
  EXPECT_EQ(draw.certificate.files[1].label, "b/run");
  EXPECT_EQ(draw.certificate.files[1].path, b);
  EXPECT_EQ(draw.plot.calls, 1);
}

// The grade is made from the files beside the sample file: its IR file and its
// line in kelvora-results.txt; a damaged IR line is named on err like a sample line.
TEST_F(RunReport, GradesAFileFromItsIrFileAndResultsLine) {
  const std::string a = goodFile("a.csv");
  writeResistanceFile("a", {pulseLine("10:10:05", "0:10:00", "48.00"), "damaged"});
  TestResult noted = testResult("a");
  noted.end = EndReason::Time;
  noted.capacityAh = 2.0;
  noted.energyWh = 23.0;
  noted.ratedAh = 2.5;
  noted.passPercent = 80;
  noted.resistanceLimitMilliohm = 50;
  noted.resistance = {1, 48.0, 48.0, 48.0};
  noteResults({noted});
  EXPECT_EQ(run({"--json", a, goodFile("b.csv"), "--pdf", path("cert.pdf")}), kExitOk);
  EXPECT_EQ(err.str(), path("a_IR.csv") + ":3: 1 column instead of 8\n");
  EXPECT_NE(out.str().find("\"end_reached\": \"time\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"grade\": \"pass\""), std::string::npos) << out.str();
  ASSERT_EQ(draw.certificate.files.size(), 2u);
  EXPECT_EQ(draw.certificate.files[0].grading.grade, Grade::Pass);
  EXPECT_EQ(draw.certificate.files[0].grading.resistance.figures.count, 1);
  EXPECT_FALSE(draw.certificate.files[1].grading.any());
}

class ReportCriteria : public RunReport, public ::testing::WithParamInterface<CriteriaCase> {};

// The grade of a file of 2 Ah (23 Wh) and one 48 mΩ pulse follows each criterion
// of its results line, in the JSON and on the certificate.
TEST_P(ReportCriteria, EachCriterionAloneDecidesTheGrade) {
  const CriteriaCase& c = GetParam();
  const std::string a = goodFile("a.csv");
  writeResistanceFile("a", {pulseLine("10:10:05", "0:10:00", "48.00")});
  noteResults({gradedResult("a", c)});
  EXPECT_EQ(run({"--json", a, "--pdf", path("cert.pdf")}), kExitOk);
  const std::string grade = c.grade == Grade::Pass ? "pass" : "fail";
  EXPECT_NE(out.str().find("\"grade\": \"" + grade + "\""), std::string::npos) << out.str();
  ASSERT_EQ(draw.certificate.files.size(), 1u);
  EXPECT_EQ(draw.certificate.files[0].grading.grade, c.grade);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportCriteria, ::testing::ValuesIn(kCriteriaCases), kelvora::test::RowName{});

// cellY.csv moved away, its _IR.csv left, cellY tested again (a.csv here): an
// old pulse from before the test and a hand-added one make the file's pulses
// other than the results line's. The report names that, in its text and JSON
// and on the certificate, and grades nothing; the pulse from before is left out.
TEST_F(RunReport, PulsesOtherThanTheResultsLinesAreNamedAndGradeNothing) {
  const std::string a = goodFile("a.csv");
  writeResistanceFile("a", {pulseLine("09:10:05", "0:10:00", "20.00"), pulseLine("10:10:05", "0:10:00", "48.00"),
                            pulseLine("10:20:05", "0:20:00", "20.00")});
  TestResult noted = testResult("a");
  noted.ratedAh = 2.0;
  noted.passPercent = 80;
  noted.resistanceLimitMilliohm = 40;
  noted.resistance = {1, 48.0, 48.0, 48.0};
  noted.grade = Grade::Fail;
  noteResults({noted});
  const std::string words =
      "the results line has 1 pulse (sum 48.00 mOhm), the internal-resistance file 2 pulses (sum 68.00 mOhm); no "
      "grade from them";
  EXPECT_EQ(run({a}), kExitOk);
  EXPECT_NE(out.str().find(words), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("1 from before the test left out"), std::string::npos) << out.str();
  out.str("");
  EXPECT_EQ(run({"--json", a, "--pdf", path("cert.pdf")}), kExitOk);
  EXPECT_NE(out.str().find("\"resistance_mismatch\": \"" + words + "\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"grade\": \"none\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"resistance_pulses_before_start\": 1"), std::string::npos) << out.str();
  ASSERT_EQ(draw.certificate.files.size(), 1u);
  EXPECT_EQ(draw.certificate.files[0].grading.grade, Grade::None);
}

// A pulse the lines saw twice: they sum 2 Ah, the meter over every reading
// 1.99 Ah, under a pass line of 2 Ah. The test's figures are the meter's, in the
// text, the JSON and the certificate alike, and so is its grade; the lines' own
// sums are named beside them.
TEST_F(RunReport, TheTestsFiguresAndGradeAreTheMetersWithTheLineSumsNamed) {
  const std::string a = goodFile("a.csv");
  TestResult noted = testResult("a");
  noted.end = EndReason::Capacity;
  noted.capacityAh = 1.99;
  noted.energyWh = 22.9;
  noted.ratedAh = 2.0;
  noted.passPercent = 100;
  noted.grade = Grade::Fail;
  noteResults({noted});
  EXPECT_EQ(run({a}), kExitOk);
  EXPECT_NE(out.str().find("  capacity      1.990 Ah\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  energy        22.900 Wh, from V x I of every reading\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  line sums     2.000 Ah, 23.000 Wh, the sample lines' own\n"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("  grade         fail: capacity 1.990 Ah, needs 2.000 Ah"), std::string::npos) << out.str();

  out.str("");
  EXPECT_EQ(run({"--json", a, "--pdf", path("cert.pdf")}), kExitOk);
  const std::string json = out.str();
  EXPECT_NE(json.find("\"capacity_ah\": 1.99,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"energy_wh\": 22.9,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"energy_from\": \"voltage x current of every reading\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"line_sums_capacity_ah\": 2,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"line_sums_energy_wh\": 23,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"capacity_met\": false"), std::string::npos) << json;
  EXPECT_NE(json.find("\"grade\": \"fail\""), std::string::npos) << json;
  ASSERT_EQ(draw.certificate.files.size(), 1u);
  const RunSummary& drawn = draw.certificate.files[0].summary;
  EXPECT_EQ(drawn.capacityAh, 1.99);
  ASSERT_TRUE(drawn.lineSums);
  EXPECT_DOUBLE_EQ(drawn.lineSums->capacityAh, 2.0);
  EXPECT_EQ(draw.certificate.files[0].grading.grade, Grade::Fail);
}

// "kelvora-report *.csv" over a folder takes the IR files too: each is named and
// left out, neither a failure nor a file the certificate lacks.
TEST_F(RunReport, AnIrFileGivenAsASampleFileIsLeftOut) {
  const std::string a = goodFile("a.csv");
  const std::string ir = writeResistanceFile("a", {pulseLine("10:10:05", "0:10:00", "48.00")});
  EXPECT_EQ(run({a, ir, "--pdf", path("cert.pdf")}), kExitOk);
  EXPECT_EQ(err.str(), ir + ": is the internal-resistance file of a sample file, read with it; left out as a file of "
                            "its own\n");
  EXPECT_EQ(out.str().find(ir), std::string::npos) << out.str();
  ASSERT_EQ(draw.certificate.files.size(), 1u);
  EXPECT_EQ(draw.certificate.files[0].grading.resistance.figures.count, 1);
}

TEST_F(RunReport, APlotThatCannotBeWrittenOrHasNothingToShowFails) {
  draw.plot.succeed = false;
  EXPECT_EQ(run({goodFile("a.csv"), "--plot", "/no/such/dir/out.png"}), kExitFailed);
  EXPECT_EQ(err.str(), "/no/such/dir/out.png: cannot be written: disk full\n");

  // Clears the failure setting and the call count of the first run, so that a count of 0 below
  // speaks for the second run alone.
  draw = {};
  EXPECT_EQ(run({path("absent.csv"), "--plot", path("out.svg"), "--pdf", path("out.pdf")}), kExitFailed);
  EXPECT_EQ(draw.plot.calls, 0);
  EXPECT_EQ(draw.certificate.calls, 0);
  EXPECT_NE(err.str().find(path("out.svg") + ": not written, no file had a usable line"), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find(path("out.pdf") + ": not written, no file had a usable line"), std::string::npos)
      << err.str();
}

// Every line of a lost connection reads 0 V with its communication error.
TEST_F(RunReport, ADeadLineDoesNotReachTheEndVoltage) {
  std::vector<std::string> lines;
  // Each line reads 0 V, below the end voltage of 10.5 V, but carries alarm 1, so none of them may
  // count as reaching it.
  for (int s = 0; s < 5; ++s)
    lines.push_back(dataLine("2024/05/01", "10:00:0" + std::to_string(s), s == 0 ? "0" : "0:00:0" + std::to_string(s),
                             "0.000", "0.000", "1", "10.500"));
  EXPECT_EQ(run({writeSampleFile("dead.csv", lines)}), kExitOk);
  EXPECT_NE(out.str().find("  end voltage   10.500 V, not reached: below it only on lines with an alarm\n"),
            std::string::npos)
      << out.str();
}

TEST_F(RunReport, AFileWhoseTimeRunsBackwardsFailsAndIsNotDrawn) {
  std::vector<std::string> lines;
  for (int s = 9; s >= 0; --s)
    lines.push_back(
        dataLine("2024/05/01", "10:00:0" + std::to_string(s), "0:00:0" + std::to_string(s), "12.000", "2.000"));
  const std::string back = writeSampleFile("back.csv", lines);
  EXPECT_EQ(run({goodFile("a.csv"), back, "--plot", path("out.png")}), kExitFailed);
  EXPECT_EQ(err.str(), back +
                           ":3: date, time and elapsed time go back: the lines are not in time order, so the file is "
                           "not summed\n");
  EXPECT_NE(out.str().find(back + "\n  error         time goes back at line 3"), std::string::npos) << out.str();
  EXPECT_EQ(draw.plot.files.size(), 1u);
}

// The same test, taken up again with the PC's clock set back a day, its test
// clock counted again from its start: read, its stretch away named with its
// length, and drawn.
TEST_F(RunReport, AFileWhoseClockWentBackAtARestartIsReadWithTheStretchAwayNamed) {
  const std::string back =
      writeSampleFile("restart.csv", {dataLine("2024/05/02", "10:00:00", "0", "12.000", "2.000"),
                                      dataLine("2024/05/02", "10:00:30", "0:00:30", "12.000", "2.000"),
                                      dataLine("2024/05/01", "10:00:01", "0:00:01", "12.000", "2.000"),
                                      dataLine("2024/05/01", "10:00:31", "0:00:31", "12.000", "2.000")});
  EXPECT_EQ(run({back, "--plot", path("out.png")}), kExitOk) << err.str();
  EXPECT_NE(out.str().find("  away          -24:00:29 from 2024/05/02 10:00:30 to 2024/05/01 10:00:01, the program "
                           "was away: counted nothing\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(draw.plot.files.size(), 1u);
}

// A certificate stands for every file asked for: one that could not be read
// keeps it from being written, with the file named; the plot still shows the rest.
TEST_F(RunReport, TheCertificateIsNotWrittenWithoutEveryFile) {
  const std::string a = goodFile("a.csv");
  const std::string b = goodFile("b.csv");
  // The missing files stand between and after good ones, so the message must collect both, in the
  // order given, rather than stop at the first.
  EXPECT_EQ(run({a, path("gone.csv"), b, path("gone2.csv"), "--pdf", path("cert.pdf"), "--plot", path("out.png")}),
            kExitFailed);
  EXPECT_EQ(draw.certificate.calls, 0);
  EXPECT_NE(
      err.str().find(path("cert.pdf") + ": not written, it covers every file given and these could not be read: " +
                     path("gone.csv") + ", " + path("gone2.csv") + "\n"),
      std::string::npos)
      << err.str();
  EXPECT_EQ(draw.plot.files.size(), 2u);
}

TEST_F(RunReport, AReportThatCannotBeWrittenFails) {
  std::ostream unwritable(nullptr);  // every write sets badbit, like a full disk
  // Calls runReport directly because the fixture's helper would pass its own working stream.
  EXPECT_EQ(runReport(parseCommandLine({goodFile("a.csv")}), unwritable, err, draw.drawers()), kExitFailed);
  EXPECT_EQ(err.str(), "kelvora-report: the report could not be written\n");
}

TEST_F(RunReport, WrongArgumentsGiveStatusTwoAndHelpGivesTheUsage) {
  EXPECT_EQ(run({"--frobnicate", "a.csv"}), 2);
  // Searching backwards from position 0 can match at the start only, so this checks that the error
  // comes first and the usage follows after a blank line.
  EXPECT_EQ(err.str().rfind("kelvora-report: unknown option --frobnicate\n\nUsage: kelvora-report", 0), 0u)
      << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(out.str(), usageText());
}

}  // namespace
}  // namespace kelvora::report::test
