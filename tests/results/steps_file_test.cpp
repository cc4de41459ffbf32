// The step file beside a sample file, read back as the report reads it, and
// the pulse map its steps make.
#include "results/steps_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "results/pulse_map.h"
#include "results/sample_file.h"
#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

// Each test writes its files through the base class, then calls read(), which leaves the messages
// in err for the test to compare.
class StepsFileRead : public SampleFiles {
 protected:
  // Takes the name without its extension and hands over the path of the sample file, not of the
  // step file: readStepsFile finds the companion itself, so "cell" leads to cell_steps.csv.
  // Messages of an earlier read are cleared first.
  StepsReading read(const std::string& base) {
    err.str("");
    return readStepsFile(path(base + ".csv"), err);
  }
  std::ostringstream err;
};

TEST_F(StepsFileRead, ReadsEveryStepOfANumberedSampleFile) {
  writeSampleFile("cell_001.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.800", "0.000")});
  writeStepsFile("cell_001", pulseMapSteps());
  const StepsReading file = read("cell_001");
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(file.read);
  EXPECT_EQ(file.path, path("cell_001_steps.csv"));
  ASSERT_EQ(file.steps.size(), 10u);
  // A rest has no setpoint and no resistance, and these stay nullopt instead of 0. It does hold a
  // rest voltage, 12.8, which the pulse map needs later. The step time is turned into seconds, 10
  // minutes giving 600.
  EXPECT_EQ(file.steps[0],
            (StepRun{1, "rest", StepKind::Rest, std::nullopt, "2024/05/01 10:00:00", "2024/05/01 10:10:00", 600,
                     "time >= 600 s next", 0, 0, 0, 12.8, 12.8, 12.8, std::nullopt}));
  // The figures fit together: 5 A for 10 s is 50 As, or 0.01389 Ah, and the drop from the rest's
  // 12.8 V to 12.55 V at 5 A is 50 milliohms.
  EXPECT_EQ(file.steps[1], (StepRun{2, "pulse", StepKind::Pulse, 5.0, "2024/05/01 10:10:00", "2024/05/01 10:10:10", 10,
                                    "time >= 10 s next", 0.01389, 0.1722, 0.01389, 12.55, 12.54, std::nullopt, 50.0}));
  EXPECT_EQ(file.steps[2].label, "");
  EXPECT_EQ(file.steps[3].kind, StepKind::CC);
  // The end condition is kept as text, so it may be a word in Japanese as well as a condition from
  // the program.
  EXPECT_EQ(file.steps[9].endMet, "終止電圧");
  EXPECT_EQ(file.skippedLines, 0u);
}

TEST_F(StepsFileRead, TakesEveryKindWithItsSetpoint) {
  // The eleventh column is a running total: 2.08 Ah from the first step and 1.30 Ah from the
  // second give 3.38 Ah.
  writeStepsFile("cell", {stepLine(1, "電力", "cp", "25.0", "2024/05/01 10:00:00", "2024/05/01 11:00:00", "1:00:00",
                                   "voltage <= 11.800 next", "2.08000", "25.0000", "2.08000", "12.600", "11.800"),
                          stepLine(2, "", "cr", "4.50", "2024/05/01 11:00:00", "2024/05/01 11:30:00", "0:30:00",
                                   "手動終了", "1.30000", "15.0000", "3.38000", "11.800", "11.500")});
  const StepsReading file = read("cell");
  EXPECT_EQ(err.str(), "");
  ASSERT_EQ(file.steps.size(), 2u);
  EXPECT_EQ(file.steps[0].label, "電力");
  EXPECT_EQ(file.steps[0].kind, StepKind::CP);
  EXPECT_EQ(file.steps[0].setpoint, 25.0);
  EXPECT_EQ(file.steps[1].kind, StepKind::CR);
  EXPECT_EQ(file.steps[1].setpoint, 4.5);
  EXPECT_EQ(file.steps[1].endMet, "手動終了");
}

// Each damaged line is named with its number and the column, and left out; the
// lines around it are read.
TEST_F(StepsFileRead, DamagedLinesAreReportedWithTheirNumberAndLeftOut) {
  const std::string name = path("cell_steps.csv");
  // Builds a line of 15 columns with one column at a time left open to damage. The closing comma
  // makes the empty 15th column, the resistance; without it the count would be 14 and hide the
  // fault under test.
  const auto line = [](const std::string& number, const std::string& kind, const std::string& setpoint,
                       const std::string& start, const std::string& time, const std::string& endMet,
                       const std::string& ah, const std::string& rest = "") {
    return number + ",s," + kind + ',' + setpoint + ',' + start + ",2024/05/01 10:10:00," + time + ',' + endMet + ',' +
           ah + ",0.1000,0.10000,12.500,12.400," + rest + ",";
  };
  const std::string good = line("1", "cc", "1.000", "2024/05/01 10:00:00", "0:10:00", "next", "0.16667");
  writeStepsFile("cell", {
                             good,
                             good + ",",
                             line("0", "cc", "1.000", "2024/05/01 10:00:00", "0:10:00", "next", "0.1"),
                             line("3", "cv", "1.000", "2024/05/01 10:00:00", "0:10:00", "next", "0.1"),
                             line("4", "cc", "x", "2024/05/01 10:00:00", "0:10:00", "next", "0.1"),
                             line("5", "rest", "1.000", "2024/05/01 10:00:00", "0:10:00", "next", "0"),
                             line("6", "cc", "1.000", "2024/13/01 10:00:00", "0:10:00", "next", "0.1"),
                             line("7", "cc", "1.000", "2024/05/01,10:00:00", "0:10:00", "next", "0.1"),
                             line("8", "cc", "1.000", "2024/05/01 10:00:00", "0:1000", "next", "0.1"),
                             line("9", "cc", "1.000", "2024/05/01 10:00:00", "0:10:00", "", "0.1"),
                             line("10", "cc", "1.000", "2024/05/01 10:00:00", "0:10:00", "next", "1e99"),
                             line("11", "rest", "", "2024/05/01 10:00:00", "0:10:00", "next", "0", "12.x"),
                             good + std::string(1100, ' '),
                             line("14", "cc", "1.000", "2024/05/01 10:00:00", "0:10:00", "next", "0.2"),
                         });
  const StepsReading file = read("cell");
  // The whole text is compared, so the order matters too, and a damaged line gives exactly one
  // message.
  EXPECT_EQ(err.str(),
            name + ":3: 16 columns instead of 15\n" + name + ":4: column 1 (番号) is no step number\n" + name +
                ":5: column 3 (種類) is none of cc, cp, cr, rest, pulse\n" + name +
                ":6: column 4 (設定値) is no number in range\n" + name +
                ":7: column 4 (設定値) is not empty for a rest\n" + name +
                ":8: column 5 (開始) is no date and time YYYY/MM/DD hh:mm:ss\n" + name +
                ":9: 16 columns instead of 15\n" + name + ":10: column 7 (ステップ時間) is not h:mm:ss\n" + name +
                ":11: column 8 (終了条件) names no end\n" + name + ":12: column 9 (容量[Ah]) is no number in range\n" +
                name + ":13: column 14 (休止電圧[V]) is no number in range\n" + name + ":14: longer than 1024 bytes\n");
  // Damaged lines do not make the file unread: read stays true and the good steps are kept.
  EXPECT_TRUE(file.read);
  ASSERT_EQ(file.steps.size(), 2u);
  EXPECT_EQ(file.steps[0].number, 1);
  // Steps keep the number written in the file and are not counted anew. The gap this leaves is
  // what tells pulseMapOf that a step is missing.
  EXPECT_EQ(file.steps[1].number, 14);
  EXPECT_EQ(file.skippedLines, 12u);
}

TEST_F(StepsFileRead, AHalfLastLineIsLeftOut) {
  writeStepsFile("cell", {pulseMapSteps()[0]});
  // The added step is complete in its columns but has no line end, and that alone gets it left
  // out: a last number cut short could still look like a number. The call to file() has to stand
  // before the local variable of the same name, which would hide it.
  writeBytes("cell_steps.csv", kelvora::test::fileBytes(file("cell_steps.csv")) + pulseMapSteps()[1]);
  const StepsReading file = read("cell");
  EXPECT_EQ(err.str(), path("cell_steps.csv") + ":3: a half line: the file stops before its line end\n");
  EXPECT_EQ(file.steps.size(), 1u);
}

// A test without a program writes no step file: nothing to say about it.
TEST_F(StepsFileRead, NoFileIsNoTableAndNoMessage) {
  // The sample file is there and its step file is not, which gives read as false without a
  // message.
  writeSampleFile("cell.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000")});
  const StepsReading file = read("cell");
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(file.read);
  EXPECT_TRUE(file.steps.empty());
}

TEST_F(StepsFileRead, AFileThatIsNoStepFileIsNamedAndGivesNoTable) {
  // Puts a sample file under the step file's name. The first line decides, so read is false and
  // the one message is about the file, not about its lines.
  writeSampleFile("cell_steps.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000")});
  const StepsReading file = read("cell");
  EXPECT_EQ(err.str(), path("cell_steps.csv") +
                           ": is not a Kelvora step file (its first line is not the steps header); it is left out\n");
  EXPECT_FALSE(file.read);
}

TEST_F(StepsFileRead, AStepFileGivenAsASampleFileIsReadWithItsSampleFile) {
  writeStepsFile("cell", pulseMapSteps());
  // Here the step file's own path goes to the sample reader. It is recognised as a companion and
  // gives no summary, with a message of its own instead of one for a file that cannot be read.
  const FileReport report = readSampleFile(path("cell_steps.csv"), false, err);
  EXPECT_TRUE(report.isCompanionFile);
  EXPECT_FALSE(report.summary);
  EXPECT_EQ(err.str(), path("cell_steps.csv") +
                           ": is the step file of a sample file, read with it; left out as a file of its own\n");
}

TEST(PulseMap, PairsEachPulseWithTheRestJustBeforeIt) {
  std::vector<StepRun> steps;
  for (const std::string& line : pulseMapSteps()) {
    StepRun run;
    std::string why;
    ASSERT_TRUE(parseStepLine(line, run, why)) << why;
    steps.push_back(run);
  }
  // With a capacity of 0 there is no depth in percent. The charge of a point is the total before
  // its pulse: the first is 0, although that pulse itself draws 0.01389 Ah. The resistance comes
  // from the pulse, the voltage from the rest before it.
  EXPECT_EQ(pulseMapOf(steps, 0), (std::vector<PulseMapPoint>{{0, std::nullopt, 50.0, 12.8},
                                                              {0.21389, std::nullopt, 52.5, 12.5},
                                                              {0.42778, std::nullopt, 55.75, 12.2}}));
  // Rated at 2 Ah, a total of 0.21389 Ah is 0.21389 / 2 * 100 = 10.6945 percent. The size is
  // asserted before the points are indexed.
  const std::vector<PulseMapPoint> rated = pulseMapOf(steps, 2.0);
  ASSERT_EQ(rated.size(), 3u);
  EXPECT_DOUBLE_EQ(*rated[1].depthPercent, 10.6945);
  EXPECT_DOUBLE_EQ(*rated[2].depthPercent, 21.389);
}

// A pulse is a point only right after a rest that read its voltage, and only when it measured.
TEST(PulseMap, LeavesOutPulsesWithoutARestBeforeOrWithoutAResistance) {
  // Sets just the number, the kind, the rest voltage and the resistance; the other fields keep
  // their defaults.
  const auto step = [](std::int64_t number, StepKind kind, std::optional<double> rest, std::optional<double> r) {
    StepRun s;
    s.number = number;
    s.kind = kind;
    s.restVolts = rest;
    s.milliohm = r;
    return s;
  };
  EXPECT_TRUE(pulseMapOf({step(1, StepKind::CC, {}, {}), step(2, StepKind::Pulse, {}, 50)}, 2).empty());
  EXPECT_TRUE(pulseMapOf({step(1, StepKind::Rest, 12.8, {}), step(2, StepKind::Pulse, {}, {})}, 2).empty());
  // A damaged line between them: the rest before is not the one read.
  EXPECT_TRUE(pulseMapOf({step(1, StepKind::Rest, 12.8, {}), step(3, StepKind::Pulse, {}, 50)}, 2).empty());
  // The counterpart to the case above: the same two steps, now numbered 1 and 2, make a point.
  // Being neighbours in the vector is not enough, the numbers must follow on. A capacity of 0 does
  // not drop the point.
  EXPECT_EQ(pulseMapOf({step(1, StepKind::Rest, 12.8, {}), step(2, StepKind::Pulse, {}, 50)}, 0).size(), 1u);
}

}  // namespace
}  // namespace kelvora::test
