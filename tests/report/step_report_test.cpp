// A test run by a program: the report's step table and pulse map, read from the
// step file beside the sample file, in the text, the JSON and the drawings.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>

#include "program/channel_programs.h"
#include "report/cli/run_report.h"
#include "results/sample_files.h"

namespace kelvora::report::test {
namespace {

using namespace kelvora::test;

// Runs the report in-process, with its streams and drawers swapped for ones a test can read. A
// test first writes its files, then calls run(), then looks at out, err and drawn.
class StepReport : public SampleFiles {
 protected:
  // Both streams are emptied first, so a second call in one test can't match text of the first.
  // drawn is not emptied: after a run that draws nothing it still holds the files of an earlier
  // one.
  int run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    // Neither drawer uses the path or the error text; each keeps a copy of the files it was handed
    // and reports success. So --plot and --pdf are checked by the data that reaches the drawing.
    const Drawers drawers{[this](const std::vector<DrawnFile>& f, const std::string&, PlotFormat, std::string&) {
                            drawn = f;
                            return true;
                          },
                          [this](const std::vector<DrawnFile>& f, const std::string&, std::string&) {
                            drawn = f;
                            return true;
                          }};
    return runReport(parseCommandLine(args), out, err, drawers);
  }
  // The name has its ending here, while writeStepsFile takes it without: "cell_001.csv" goes with
  // "cell_001", which becomes cell_001_steps.csv.
  std::string sampleFile(const std::string& name) {
    return writeSampleFile(name, {dataLine("2024/05/01", "10:00:00", "0", "12.800", "0.000"),
                                  dataLine("2024/05/01", "11:04:30", "1:04:31", "11.900", "1.000")});
  }
  // Reads what the last run() wrote to out, so that run must have had --json. It picks the first
  // entry of the "files" array, enough for tests that report one sample file.
  QJsonObject firstFile() {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()));
    EXPECT_TRUE(doc.isObject()) << out.str();
    return doc.object()["files"].toArray()[0].toObject();
  }

  std::ostringstream out;
  std::ostringstream err;
  std::vector<DrawnFile> drawn;
};

TEST_F(StepReport, TheTextShowsTheStepTableUnderTheSummary) {
  const std::string cell = sampleFile("cell_001.csv");
  // After the rest and the pulse come a cc, a cp and a cr step, so that A, W and Ohm all appear as
  // setpoint units. The last step has no label, which the table shows as a dash.
  writeStepsFile("cell_001",
                 {pulseMapSteps()[0], pulseMapSteps()[1],
                  stepLine(3, "draw", "cc", "1.000", "2024/05/01 10:15:10", "2024/05/01 10:27:10", "0:12:00",
                           "ah >= 0.2 Ah next", "0.20000", "2.4800", "0.21389", "12.700", "12.300"),
                  stepLine(4, "電力", "cp", "12.5", "2024/05/01 10:27:10", "2024/05/01 10:40:00", "0:12:50", "最低電圧",
                           "0.22000", "2.7500", "0.43389", "12.300", "11.900"),
                  stepLine(5, "", "cr", "6.00", "2024/05/01 10:40:00", "2024/05/01 11:04:30", "0:24:30", "試験終了",
                           "0.10000", "1.2000", "0.53389", "11.900", "11.800")});
  EXPECT_EQ(run({cell}), kExitOk);
  EXPECT_EQ(err.str(), "");
  const std::string text = out.str();
  const std::size_t steps = text.find("  steps");
  ASSERT_NE(steps, std::string::npos) << text;
  // The comparison runs to the end of the text, so nothing may follow the table. Columns are
  // padded by width on screen, not by characters: 最低電圧 is four characters but eight cells wide and
  // gets 12 spaces, while the 18 cells of "time >= 600 s next" get 2, both making 20. A value that
  // a step lacks is a dash.
  EXPECT_EQ(text.substr(steps), "  steps         5 steps, from " + path("cell_001_steps.csv") +
                                    "\n"
                                    "    #  label  kind   setpoint     time  end met                  Ah     "
                                    " Wh  test Ah  start V   end V  rest V  R [mOhm]\n"
                                    "    1  rest   rest          -  0:10:00  time >= 600 s next  0.00000  0.0"
                                    "000  0.00000   12.800  12.800  12.800         -\n"
                                    "    2  pulse  pulse   5.000 A  0:00:10  time >= 10 s next   0.01389  0.1"
                                    "722  0.01389   12.550  12.540       -     50.00\n"
                                    "    3  draw   cc      1.000 A  0:12:00  ah >= 0.2 Ah next   0.20000  2.4"
                                    "800  0.21389   12.700  12.300       -         -\n"
                                    "    4  電力   cp       12.5 W  0:12:50  最低電圧            0.22000  2.7500  0"
                                    ".43389   12.300  11.900       -         -\n"
                                    "    5  -      cr     6.00 Ohm  0:24:30  試験終了            0.10000  1.2000 "
                                    " 0.53389   11.900  11.800       -         -\n");
}

// Without a step file nothing changes: the block is the same, and the step
// table only adds its rows at the block's end.
TEST_F(StepReport, AFileWithoutStepsIsReportedAsBefore) {
  const std::string cell = sampleFile("cell.csv");
  EXPECT_EQ(run({cell}), kExitOk);
  const std::string text = out.str();
  EXPECT_EQ(text.find("steps"), std::string::npos);
  EXPECT_EQ(run({"--json", cell}), kExitOk);
  const std::string json = out.str();
  EXPECT_EQ(json.find("steps"), std::string::npos);
  EXPECT_EQ(json.find("pulseMap"), std::string::npos);
  EXPECT_EQ(run({cell, "--plot", path("out.png")}), kExitOk);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_TRUE(drawn[0].steps.empty());
  EXPECT_TRUE(drawn[0].pulseMap.empty());

  // The same sample file now gets a step file. The new text must begin with the old one unchanged,
  // and the 16 characters after it are two spaces, the word and the padding up to the value
  // column.
  writeStepsFile("cell", pulseMapSteps());
  EXPECT_EQ(run({cell}), kExitOk);
  EXPECT_EQ(out.str().substr(0, text.size()), text);
  EXPECT_EQ(out.str().substr(text.size(), 16), "  steps         ");
}

TEST_F(StepReport, TheJsonHasEveryStepAndThePulseMapInAh) {
  const std::string cell = sampleFile("cell.csv");
  writeStepsFile("cell", pulseMapSteps());
  EXPECT_EQ(run({"--json", cell}), kExitOk);
  const QJsonObject file = firstFile();
  const QJsonArray steps = file["steps"].toArray();
  ASSERT_EQ(steps.size(), 10);
  const QJsonObject rest = steps[0].toObject();
  EXPECT_EQ(rest["number"].toInt(), 1);
  EXPECT_EQ(rest["label"].toString(), "rest");
  EXPECT_EQ(rest["kind"].toString(), "rest");
  // Indexing a const object with a key it lacks gives an undefined value, for which isNull() is
  // false. So these checks want the field there and set to null, not left out.
  EXPECT_TRUE(rest["setpoint"].isNull());
  EXPECT_TRUE(rest["setpointUnit"].isNull());
  EXPECT_EQ(rest["start"].toString(), "2024-05-01T10:00:00");
  EXPECT_EQ(rest["stepSeconds"].toInt(), 600);
  EXPECT_EQ(rest["stepTime"].toString(), "0:10:00");
  EXPECT_EQ(rest["endMet"].toString(), "time >= 600 s next");
  EXPECT_DOUBLE_EQ(rest["restVolt"].toDouble(), 12.8);
  EXPECT_TRUE(rest["resistanceMilliohm"].isNull());
  const QJsonObject pulse = steps[1].toObject();
  EXPECT_DOUBLE_EQ(pulse["setpoint"].toDouble(), 5);
  EXPECT_EQ(pulse["setpointUnit"].toString(), "A");
  EXPECT_DOUBLE_EQ(pulse["ah"].toDouble(), 0.01389);
  EXPECT_DOUBLE_EQ(pulse["wh"].toDouble(), 0.1722);
  EXPECT_DOUBLE_EQ(pulse["testAh"].toDouble(), 0.01389);
  EXPECT_DOUBLE_EQ(pulse["startVolt"].toDouble(), 12.55);
  EXPECT_DOUBLE_EQ(pulse["endVolt"].toDouble(), 12.54);
  EXPECT_TRUE(pulse["restVolt"].isNull());
  EXPECT_DOUBLE_EQ(pulse["resistanceMilliohm"].toDouble(), 50);
  EXPECT_TRUE(steps[2].toObject()["label"].isNull());
  EXPECT_EQ(steps[9].toObject()["endMet"].toString(), QStringLiteral("終止電圧"));

  const QJsonArray map = file["pulseMap"].toArray();
  ASSERT_EQ(map.size(), 3);
  const QJsonObject second = map[1].toObject();
  // keys() comes back sorted, so the list is alphabetical whatever order the report writes.
  // Comparing the whole list also shows that no depthPercent stands beside depthAh when no rated
  // capacity is known.
  EXPECT_EQ(second.keys(), (QStringList{"depthAh", "openCircuitVolt", "resistanceMilliohm"}));
  EXPECT_DOUBLE_EQ(second["depthAh"].toDouble(), 0.21389);
  EXPECT_DOUBLE_EQ(second["resistanceMilliohm"].toDouble(), 52.5);
  EXPECT_DOUBLE_EQ(second["openCircuitVolt"].toDouble(), 12.5);
}

// Without a results line, the program that ran beside the file names the
// rated capacity: the depth is a share of it too.
TEST_F(StepReport, TheProgramBesideTheFileGivesTheRatedCapacityWithoutAResultsLine) {
  const std::string cell = sampleFile("cell.csv");
  writeStepsFile("cell", pulseMapSteps());
  StepProgram ran;
  ran.ratedAh = 2;
  // This program has one rest and the step file ten steps, yet the map keeps its three points: the
  // program lends its rated capacity, and the steps come from the step file.
  ran.steps.push_back(Step{"", StepKind::Rest, 0, false, 0, "", std::nullopt,
                           {StepEnd{StepQuantity::StepTime, StepComparison::AtLeast, 600, StepAction::Next, ""}}});
  ASSERT_EQ(writeProgramFile(file("cell_program.txt"), ran), std::nullopt);
  EXPECT_EQ(run({"--json", cell}), kExitOk);
  const QJsonArray map = firstFile()["pulseMap"].toArray();
  ASSERT_EQ(map.size(), 3);
  // The third pulse sits at 0.42778 Ah, and 0.42778 / 2 is 21.389 %.
  EXPECT_DOUBLE_EQ(map[2].toObject()["depthPercent"].toDouble(), 21.389);
}

// The results line names the rated capacity: the depth is a share of it.
TEST_F(StepReport, TheRatedCapacityOfTheResultsLineGivesTheDepthInPercent) {
  const std::string cell = sampleFile("cell.csv");
  writeStepsFile("cell", pulseMapSteps());
  TestResult noted = testResult("cell");
  // The measured 0.5 Ah differs from the rated 2 Ah, so a share taken of the wrong one shows:
  // 0.42778 Ah would be 85.556 % instead of 21.389 %.
  noted.capacityAh = 0.5;
  noted.energyWh = 6;
  noted.ratedAh = 2;
  noteResults({noted});
  EXPECT_EQ(run({"--json", cell, "--pdf", path("cert.pdf")}), kExitOk);
  const QJsonArray map = firstFile()["pulseMap"].toArray();
  ASSERT_EQ(map.size(), 3);
  EXPECT_EQ(map[2].toObject().keys(), (QStringList{"depthPercent", "openCircuitVolt", "resistanceMilliohm"}));
  EXPECT_DOUBLE_EQ(map[2].toObject()["depthPercent"].toDouble(), 21.389);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].steps.size(), 10u);
  ASSERT_EQ(drawn[0].pulseMap.size(), 3u);
  // The first pulse has depth zero: its own 0.01389 Ah, some 0.69 % of the rating, is not counted
  // in.
  EXPECT_DOUBLE_EQ(*drawn[0].pulseMap[0].depthPercent, 0);
}

// A program without a rest before its pulses is no pulse map: the steps alone.
TEST_F(StepReport, StepsWithoutAPulseMapHaveNoPulseMapField) {
  const std::string cell = sampleFile("cell.csv");
  writeStepsFile("cell", {pulseMapSteps()[3], pulseMapSteps()[1],
                          stepLine(11, "", "cr", "6.00", "2024/05/01 11:04:30", "2024/05/01 11:10:00", "0:05:30",
                                   "試験終了", "0.10000", "1.2000", "0.53389", "11.900", "11.800")});
  EXPECT_EQ(run({"--json", cell}), kExitOk);
  const QJsonObject file = firstFile();
  const QJsonArray steps = file["steps"].toArray();
  ASSERT_EQ(steps.size(), 3);
  EXPECT_EQ(steps[2].toObject()["setpointUnit"].toString(), QStringLiteral("Ω"));
  // contains() asks for the field to be absent; a null or an empty array would fail here.
  EXPECT_FALSE(file.contains("pulseMap"));
}

TEST_F(StepReport, DamagedStepLinesAreNamedAndTheRestReported) {
  const std::string cell = sampleFile("cell.csv");
  writeStepsFile("cell", {pulseMapSteps()[0], "damaged", pulseMapSteps()[1]});
  EXPECT_EQ(run({cell}), kExitOk);
  EXPECT_EQ(err.str(), path("cell_steps.csv") + ":3: 1 column instead of 15\n");
  EXPECT_NE(out.str().find("  steps         2 steps, from " + path("cell_steps.csv") + ", 1 line skipped\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(run({"--json", cell}), kExitOk);
  EXPECT_EQ(firstFile()["steps_lines_skipped"].toInt(), 1);
  // The damaged line was none of the steps: the rest and the pulse are still neighbours by number.
  EXPECT_EQ(firstFile()["pulseMap"].toArray().size(), 1);
}

TEST_F(StepReport, AStepFileGivenWithTheFolderIsLeftOutAsAFileOfItsOwn) {
  const std::string cell = sampleFile("cell.csv");
  const std::string steps = writeStepsFile("cell", pulseMapSteps());
  EXPECT_EQ(run({cell, steps, "--pdf", path("cert.pdf")}), kExitOk);
  EXPECT_EQ(err.str(), steps + ": is the step file of a sample file, read with it; left out as a file of its own\n");
  // One drawn file with all ten steps shows both halves: the step file made no entry of its own,
  // and the sample file was still read with it.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].steps.size(), 10u);
}

}  // namespace
}  // namespace kelvora::report::test
