// A test's grading as the report finds it beside the sample file: the IR file's
// figures, the program's line in kelvora-results.txt, and the grade they give.
#include "results/cell_grading.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "core/numbers.h"
#include "results/sample_file.h"
#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

class CellGradingRead : public SampleFiles {
 protected:
  // cell.csv: 2 A for an hour from 2024/05/01 10:00:00, 2 Ah.
  CellGrading read(const std::string& startClock = "10:00:00") {
    const std::string sample =
        writeSampleFile("cell.csv", {dataLine("2024/05/01", startClock, "0", "12.000", "2.000"),
                                     dataLine("2024/05/01", "11:00:00", "1:00:00", "11.000", "2.000")});
    report = readSampleFile(sample, false, err);
    EXPECT_TRUE(report.summary) << err.str();
    return readCellGrading(sample, report.firstStamp, err);
  }
  // The IR file of cell.csv's test with these pulses; their figures, as the program counted them.
  ResistanceFigures resistances(const std::vector<std::string>& milliohms) {
    std::vector<std::string> lines;
    ResistanceFigures figures;
    for (const std::string& m : milliohms) {
      lines.push_back(pulseLine("10:10:05", "0:10:00", m));
      double value = 0;
      EXPECT_TRUE(parseDecimal(m, value)) << m;
      figures.add(value);
    }
    writeResistanceFile("cell", lines, "2024/05/01,10:00:00");
    return figures;
  }
  FileReport report;
  std::ostringstream err;
};

TEST_F(CellGradingRead, AFileWithoutIrFileAndResultsLineHasNoGrading) {
  const CellGrading grading = read();
  EXPECT_FALSE(grading.any());
  EXPECT_EQ(grading.grade, Grade::None);
  EXPECT_EQ(err.str(), "");
}

TEST_F(CellGradingRead, TheIrFileAloneGivesFiguresButNoGrade) {
  resistances({"50.00", "54.00"});
  const CellGrading grading = read();
  EXPECT_TRUE(grading.any());
  EXPECT_FALSE(grading.result);
  EXPECT_EQ(grading.resistance.figures, (ResistanceFigures{2, 50.0, 54.0, 104.0}));
  EXPECT_EQ(grading.grade, Grade::None);
}

// The results line is the test's by its file name and first line: a later test
// that used the name again is not taken for it, nor one of another file.
TEST_F(CellGradingRead, TheResultsLineIsFoundByFileNameAndStart) {
  TestResult mine = testResult("cell");
  mine.end = EndReason::Capacity;
  TestResult later = testResult("cell");
  later.startStamp = "2024/05/02,09:00:00";
  later.end = EndReason::Time;
  TestResult other = testResult("other");
  other.end = EndReason::Energy;
  noteResults({mine, later, other});
  const CellGrading grading = read();
  ASSERT_TRUE(grading.result);
  EXPECT_EQ(grading.result->end, EndReason::Capacity);
}

TEST_F(CellGradingRead, AFileStartedAtAnotherTimeHasNoResultsLine) {
  noteResults({testResult("cell")});
  EXPECT_FALSE(read("10:00:01").result);
}

struct GradeCase {
  const char* name;
  double notedAh;  // the program's meter over every reading; the sample lines sum 2 Ah
  double ratedAh;
  double passPercent;
  double limitMilliohm;
  std::vector<std::string> milliohms;  // the IR file's pulses; none: no IR file
  Grade grade;
  friend std::ostream& operator<<(std::ostream& os, const GradeCase& c) { return os << c.name; }
};

class CellGrade : public CellGradingRead, public ::testing::WithParamInterface<GradeCase> {};

// The grade comes from the noted criteria over the noted capacity (the meter's,
// not the sample lines' 2 Ah) and the IR file's mean, not from the grade noted
// beside them.
TEST_P(CellGrade, IsTheCriteriaOverTheNotedCapacityAndIrMean) {
  const GradeCase& c = GetParam();
  TestResult noted = testResult("cell");
  if (!c.milliohms.empty()) noted.resistance = resistances(c.milliohms);
  noted.capacityAh = c.notedAh;
  noted.ratedAh = c.ratedAh;
  noted.passPercent = c.passPercent;
  noted.resistanceLimitMilliohm = c.limitMilliohm;
  noted.grade = c.grade == Grade::Pass ? Grade::Fail : Grade::Pass;
  noteResults({noted});
  EXPECT_EQ(read().grade, c.grade);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellGrade,
    ::testing::Values(GradeCase{"capacity reaches the share", 2.0, 2.2, 90, 0, {}, Grade::Pass},
                      GradeCase{"capacity short of the share", 2.0, 2.3, 90, 0, {}, Grade::Fail},
                      GradeCase{"meter just under the line the lines pass", 0.06007, 0.0604, 99.5, 0, {}, Grade::Fail},
                      GradeCase{"meter over the line the lines miss", 2.31, 2.3, 100, 0, {}, Grade::Pass},
                      GradeCase{"mean at the limit", 2.0, 2.0, 100, 52, {"50.00", "54.00"}, Grade::Pass},
                      GradeCase{"mean over the limit", 2.0, 2.0, 100, 51.99, {"50.00", "54.00"}, Grade::Fail},
                      GradeCase{"limit without IR file", 2.0, 0, 0, 60, {}, Grade::Fail},
                      GradeCase{"no criteria", 2.0, 0, 0, 0, {"50.00"}, Grade::None}),
    kelvora::test::RowName());

// A warm lead-acid cell that gave its rated 2 Ah corrects to 2 / 1.03 =
// 1.942 Ah at 25 °C: graded on that, it fails a pass at 100 %; graded on the
// measured capacity, or with no C25 noted, it passes.
TEST_F(CellGradingRead, ALeadAcidGradeGoesByTheCapacityAt25OnlyWhereChosen) {
  struct Row {
    const char* name;
    bool corrected;
    bool gradedOnC25;
    Grade grade;
  };
  for (const Row& row : {Row{"on C25", true, true, Grade::Fail}, Row{"on the measured", true, false, Grade::Pass},
                         Row{"chosen, no C25", false, true, Grade::Pass}}) {
    TestResult noted = testResult("cell");
    noted.capacityAh = 2.0;
    noted.ratedAh = 2.0;
    noted.passPercent = 100;
    if (row.corrected) noted.at25 = CapacityAt25{30, 0.006, 2.0 / 1.03};
    noted.gradedOnC25 = row.gradedOnC25;
    noteResults({noted});
    EXPECT_EQ(read().grade, row.grade) << row.name;
  }
}

struct DisagreeCase {
  const char* name;
  std::vector<std::string> inFile;  // the IR file's pulses
  ResistanceFigures noted;          // the results line's
  const char* words;                // empty: they agree
  friend std::ostream& operator<<(std::ostream& os, const DisagreeCase& c) { return os << c.name; }
};

class PulsesAgainstResultsLine : public CellGradingRead, public ::testing::WithParamInterface<DisagreeCase> {};

// A grade needs the IR file's pulses to be those the program counted: another
// count, or a sum changed beyond the file's rounding, is named and grades nothing.
TEST_P(PulsesAgainstResultsLine, GradeOnlyWhenTheyAgree) {
  const DisagreeCase& c = GetParam();
  resistances(c.inFile);
  TestResult noted = testResult("cell");
  noted.capacityAh = 2.0;
  noted.ratedAh = 2.0;
  noted.passPercent = 100;
  noted.resistanceLimitMilliohm = 60;
  noted.resistance = c.noted;
  noteResults({noted});
  const CellGrading grading = read();
  EXPECT_EQ(grading.pulsesDisagree, c.words);
  EXPECT_EQ(grading.grade, std::string(c.words).empty() ? Grade::Pass : Grade::None);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PulsesAgainstResultsLine,
    ::testing::Values(
        DisagreeCase{"same within rounding", {"50.00", "54.00"}, {2, 50.004, 53.996, 104.0}, ""},
        DisagreeCase{"a pulse more in the file",
                     {"50.00", "54.00"},
                     {1, 54.0, 54.0, 54.0},
                     "the results line has 1 pulse (sum 54.00 mOhm), the internal-resistance file 2 pulses (sum "
                     "104.00 mOhm); no grade from them"},
        DisagreeCase{"an edited resistance",
                     {"50.00", "40.00"},
                     {2, 50.0, 70.0, 120.0},
                     "the results line has 2 pulses (sum 120.00 mOhm), the internal-resistance file 2 pulses (sum "
                     "90.00 mOhm); no grade from them"},
        DisagreeCase{"pulses noted, none in the file",
                     {},
                     {2, 50.0, 70.0, 120.0},
                     "the results line has 2 pulses (sum 120.00 mOhm), the internal-resistance file 0 pulses; no "
                     "grade from them"}),
    kelvora::test::RowName());
struct FiguresCase {
  const char* name;
  double notedAh;
  double notedWh;
  bool lineSumsNamed;
  friend std::ostream& operator<<(std::ostream& os, const FiguresCase& c) { return os << c.name; }
};

class TestFigures : public CellGradingRead, public ::testing::WithParamInterface<FiguresCase> {};

// The summary takes the noted Ah and Wh; the lines' own (2 Ah, 23 Wh) are named
// only where either differs by more than 0.1 %.
TEST_P(TestFigures, AreTheNotedOnesWithTheLineSumsNamedWhereTheyDiffer) {
  const FiguresCase& c = GetParam();
  TestResult noted = testResult("cell");
  noted.capacityAh = c.notedAh;
  noted.energyWh = c.notedWh;
  noteResults({noted});
  const CellGrading grading = read();
  ASSERT_TRUE(report.summary);
  RunSummary summary = *report.summary;
  ASSERT_DOUBLE_EQ(summary.capacityAh, 2.0);
  ASSERT_DOUBLE_EQ(summary.energyWh, 23.0);
  takeTestFigures(summary, grading);
  EXPECT_EQ(summary.capacityAh, c.notedAh);
  EXPECT_EQ(summary.energyWh, c.notedWh);
  ASSERT_EQ(summary.lineSums.has_value(), c.lineSumsNamed);
  if (c.lineSumsNamed) {
    EXPECT_DOUBLE_EQ(summary.lineSums->capacityAh, 2.0);
    EXPECT_DOUBLE_EQ(summary.lineSums->energyWh, 23.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TestFigures,
                         ::testing::Values(FiguresCase{"within a thousandth", 2.0019, 22.978, false},
                                           FiguresCase{"capacity apart", 1.997, 23.0, true},
                                           FiguresCase{"energy apart", 2.0, 23.03, true}),
                         kelvora::test::RowName());

}  // namespace
}  // namespace kelvora::test
