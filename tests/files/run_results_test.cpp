#include "files/run_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "support/scratch_folder.h"

namespace kelvora::test {
namespace {
namespace fs = std::filesystem;

TestResult result(int n) {
  TestResult r;
  r.file = "セル_" + std::to_string(n) + ".csv";
  r.channel = Channel{n % 4};
  r.startStamp = "2026/12/24,16:00:05";
  r.end = n % 2 == 0 ? EndReason::Capacity : EndReason::None;
  r.capacityAh = 2.5125 + n;
  r.energyWh = 9.25;
  r.ratedAh = 2.6;
  r.passPercent = 80;
  r.resistanceLimitMilliohm = 150;
  r.resistance.add(41.25);
  r.resistance.add(43.5);
  r.grade = n % 3 == 0 ? Grade::Fail : Grade::Pass;
  return r;
}

TimeRecord now() {
  TimeRecord t;
  t.year = 2026;
  t.month = 12;
  t.day = 24;
  t.hour = 19;
  return t;
}

TEST(RunResultsText, EveryFieldComesBackAsItWasWritten) {
  const std::vector<TestResult> results{result(0), result(1), result(2)};
  const auto back = parseResults(resultsText(results));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, results);
}

// The time away of a test taken up again: each stretch, one of a clock set back
// too, comes back; a test seen throughout writes no such field.
TEST(RunResultsText, TheTimeAwayComesBackAndIsWrittenOnlyWhenThereIsSome) {
  EXPECT_EQ(resultLine(result(0)).find("away"), std::string::npos);
  TestResult away = result(1);
  away.away = {{"2026/12/24 16:10:00", 259'205}, {"2026/12/27 16:20:00", -86'400}};
  const std::string line = resultLine(away);
  EXPECT_TRUE(line.ends_with("\taway=2026/12/24 16:10:00 259205;2026/12/27 16:20:00 -86400")) << line;
  EXPECT_EQ(parseResultLine(line), std::optional<TestResult>(away));
  for (const char* damaged : {"\taway=", "\taway=2026/12/24 16:10:00", "\taway=2026/12/24 16:10:00 x"})
    EXPECT_FALSE(parseResultLine(resultLine(result(1)) + damaged)) << damaged;
}

// A program's end: the stop's reason or the safety limit is a field of its own,
// only on a line that has one; a tab of the operator's reason splits nothing.
// A lead-acid test's C25 comes back with its temperature and λ, and whether
// the grade went by it; a line without it is the line written before, and a
// part of the group alone is damage.
TEST(RunResultsText, TheCapacityAt25ComesBackAndIsWrittenOnlyWhenThereIsOne) {
  const std::string plain = resultLine(result(0));
  EXPECT_EQ(plain.find("c25"), std::string::npos) << plain;
  EXPECT_EQ(parseResultLine(plain), std::optional<TestResult>(result(0)));

  TestResult corrected = result(0);
  corrected.capacityAh = 100;
  corrected.at25 = CapacityAt25{30, 0.006, 100 / 1.03};
  const std::string line = resultLine(corrected);
  EXPECT_TRUE(line.ends_with("\tc25temp=30\tc25lambda=0.006\tc25=97.08737864077669")) << line;
  EXPECT_EQ(parseResultLine(line), std::optional<TestResult>(corrected));
  EXPECT_EQ(gradedCapacityAh(corrected, 100), 100);

  corrected.gradedOnC25 = true;
  const std::string graded = resultLine(corrected);
  EXPECT_TRUE(graded.ends_with("\tc25=97.08737864077669\tc25grade=1")) << graded;
  EXPECT_EQ(parseResultLine(graded), std::optional<TestResult>(corrected));
  EXPECT_DOUBLE_EQ(gradedCapacityAh(corrected, 100), 100 / 1.03);

  for (const char* damaged : {"\tc25=97", "\tc25temp=30\tc25=97", "\tc25grade=1", "\tc25temp=30\tc25lambda=x\tc25=97"})
    EXPECT_FALSE(parseResultLine(plain + damaged)) << damaged;
  EXPECT_FALSE(parseResultLine(line + "\tc25grade=0"));
}

TEST(RunResultsText, AProgramsEndComesBackWithItsReason) {
  struct Case {
    EndReason end;
    const char* detail;
    const char* lineEnd;
    const char* readBack;
  };
  for (const Case& c : {Case{EndReason::Program, "満充電\tです", "\treason=満充電 です", "満充電 です"},
                        Case{EndReason::Limit, "最低電圧", "\treason=最低電圧", "最低電圧"},
                        Case{EndReason::Program, "", "\tgrade=pass", ""}}) {
    TestResult r = result(2);
    r.end = c.end;
    r.endDetail = c.detail;
    const std::string line = resultLine(r);
    EXPECT_TRUE(line.ends_with(c.lineEnd)) << line;
    const std::optional<TestResult> back = parseResultLine(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(back->end, c.end);
    EXPECT_EQ(back->endDetail, c.readBack);
  }
  std::string empty = resultLine(result(2)) + "\treason=";
  EXPECT_FALSE(parseResultLine(empty));
}

TEST(RunResultsText, ADamagedLineIsLeftOutAndCountedTheOthersStay) {
  std::string text = resultsText({result(0), result(1)});
  text.insert(text.find('\n') + 1, "file=x.csv\tchannel=9\n");
  text += resultLine(result(2)).substr(0, 30);  // cut short, no line end
  std::size_t damaged = 0;
  const auto back = parseResults(text, &damaged);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (std::vector<TestResult>{result(0), result(1)}));
  EXPECT_EQ(damaged, 2u);
  EXPECT_FALSE(parseResults("Kelvora run journal 1\n"));
}

// The pulses that did not reach the _IR.csv come back as written, as ranges;
// a line without any stays as it always was, and a list that names no pulses
// of the test is a damaged line.
TEST(RunResultsText, PulsesNotInTheIrFileComeBackAndABadListIsDamage) {
  TestResult r = result(0);
  for (int i = 0; i < 4; ++i) r.resistance.add(40.0);
  const std::string plain = resultLine(r);
  EXPECT_EQ(plain.find("irunsaved"), std::string::npos);
  r.resistance.notInFile = {{1, 3}, {5, 5}};
  const std::string line = resultLine(r);
  EXPECT_EQ(line, plain + "\tirunsaved=1-3,5");
  EXPECT_EQ(parseResultLine(line), r);
  for (const char* bad : {"", "0", "3-1", "2,1", "1-3,3", "1-2,3", "7", "1-2000000000", "x"})
    EXPECT_FALSE(parseResultLine(plain + "\tirunsaved=" + bad)) << bad;
}

// A test taken up again whose pulses did not all reach their file: both
// optional fields, and the line reads back whole.
TEST(RunResultsText, TheUnsavedPulsesAndTheTimeAwayStandTogether) {
  TestResult r = result(0);
  for (int i = 0; i < 2; ++i) r.resistance.add(40.0);
  r.resistance.notInFile = {{2, 2}};
  r.away = {{"2026/12/24 16:10:00", 114}};
  const std::string line = resultLine(r);
  EXPECT_TRUE(line.ends_with("\tirunsaved=2\taway=2026/12/24 16:10:00 114")) << line;
  EXPECT_EQ(parseResultLine(line), r);
  EXPECT_FALSE(parseResultLine(line + "\tother=1"));
}

TEST(RunResultsFile, AddsKeepsTheLatestAndFindsByFileAndStart) {
  const fs::path folder = freshTestFolder("run_results");
  const RunResults file(folder);
  EXPECT_TRUE(file.read().empty());
  for (int n = 0; n < static_cast<int>(kRunResultsKept) + 3; ++n) ASSERT_TRUE(file.add(result(n), now()));
  const std::vector<TestResult> kept = file.read();
  ASSERT_EQ(kept.size(), kRunResultsKept);
  EXPECT_EQ(kept.front(), result(3));
  EXPECT_EQ(kept.back(), result(static_cast<int>(kRunResultsKept) + 2));

  TestResult reused = result(10);
  reused.startStamp = "2026/12/25,08:00:00";
  reused.capacityAh = 1;
  ASSERT_TRUE(file.add(reused, now()));
  EXPECT_EQ(file.find(result(10).file, result(10).startStamp), result(10));
  EXPECT_EQ(file.find(reused.file, reused.startStamp), reused);
  EXPECT_FALSE(file.find(result(10).file, "2026/12/26,00:00:00"));
}

TEST(RunResultsFile, AFileThatIsNoResultsFileIsKeptAsideNotOverwritten) {
  const fs::path folder = freshTestFolder("run_results");
  const RunResults file(folder);
  ASSERT_TRUE(writeNewFile(file.path(), "someone's notes\n"));
  ASSERT_TRUE(file.add(result(1), now()));
  EXPECT_EQ(file.read(), std::vector<TestResult>{result(1)});
  int kept = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(std::string(kRunResultsName) + ".unreadable-")) {
      ++kept;
      EXPECT_EQ(readSmallFile(e.path(), 100), "someone's notes\n");
    }
  }
  EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace kelvora::test
