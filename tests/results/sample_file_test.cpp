#include "results/sample_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <vector>

#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

using namespace std::string_literals;

struct IntegrationCase {
  const char* name;
  std::vector<std::string> lines;
  double capacityAh;
  double energyWh;
  std::int64_t durationSec;
  const char* start;
  const char* end;
  double meanAmps;          // the charge over the time, not the mean of the lines
  std::int64_t elapsedSec;  // the test clock's, the last line's elapsed column
  friend std::ostream& operator<<(std::ostream& os, const IntegrationCase& c) { return os << c.name; }
};

class Integration : public SampleFiles, public ::testing::WithParamInterface<IntegrationCase> {};

TEST_P(Integration, IntegratesTrapezoidsOverTheRealTimeBetweenLines) {
  const IntegrationCase& c = GetParam();
  std::ostringstream err;
  const FileReport report = readSampleFile(writeSampleFile("run.csv", c.lines), false, err);
  ASSERT_TRUE(report.summary) << err.str();
  EXPECT_EQ(err.str(), "");
  const RunSummary& s = *report.summary;
  EXPECT_NEAR(s.capacityAh, c.capacityAh, 1e-9);
  EXPECT_NEAR(s.energyWh, c.energyWh, 1e-9);
  EXPECT_EQ(s.durationSec, c.durationSec);
  EXPECT_EQ(s.start, c.start);
  EXPECT_EQ(s.end, c.end);
  EXPECT_NEAR(s.meanAmps, c.meanAmps, 1e-9);
  EXPECT_EQ(s.elapsedSec, c.elapsedSec);
}

std::vector<std::string> constantTwoAmpsForAnHour() {
  std::vector<std::string> lines;
  for (int minute = 0; minute <= 60; ++minute) {
    const std::string mm = (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60);
    const std::string clock = (minute < 60 ? "10:" : "11:") + mm + ":00";
    const std::string elapsed = minute == 0 ? "0" : (minute < 60 ? "0:" + mm : "1:00") + ":00";
    lines.push_back(dataLine("2024/05/01", clock, elapsed, "12.000", "2.000"));
  }
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Integration,
    ::testing::Values(IntegrationCase{"ConstantTwoAmpsForOneHour", constantTwoAmpsForAnHour(), 2.0, 24.0, 3600,
                                      "2024/05/01 10:00:00", "2024/05/01 11:00:00", 2.0, 3600},
                      // Power is integrated as the trapezoid of V*I: (12*1 + 10*3) / 2 = 21 Wh,
                      // not the product of the mean voltage and current (22 Wh).
                      IntegrationCase{"LinearVoltageFallWithRisingCurrent",
                                      {dataLine("2024/05/01", "10:00:00", "0", "12.000", "1.000"),
                                       dataLine("2024/05/01", "11:00:00", "1:00:00", "10.000", "3.000")},
                                      2.0,
                                      21.0,
                                      3600,
                                      "2024/05/01 10:00:00",
                                      "2024/05/01 11:00:00",
                                      2.0,
                                      3600},
                      IntegrationCase{"LinearVoltageFallAtConstantCurrent",
                                      {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"),
                                       dataLine("2024/05/01", "10:30:00", "0:30:00", "11.000", "2.000"),
                                       dataLine("2024/05/01", "11:00:00", "1:00:00", "10.000", "2.000")},
                                      2.0,
                                      22.0,
                                      3600,
                                      "2024/05/01 10:00:00",
                                      "2024/05/01 11:00:00",
                                      2.0,
                                      3600},
                      // Ten minutes without a line count at their full length, bridged by the
                      // trapezoid from 2 A to 4 A; the elapsed column (test clock) missed them.
                      IntegrationCase{"TenMinuteGapCountsAtItsRealLength",
                                      {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"),
                                       dataLine("2024/05/01", "10:10:00", "0:00:01", "12.000", "4.000"),
                                       dataLine("2024/05/01", "10:10:10", "0:00:11", "12.000", "4.000")},
                                      (3.0 * 600 + 4.0 * 10) / 3600,
                                      12.0 * (3.0 * 600 + 4.0 * 10) / 3600,
                                      610,
                                      "2024/05/01 10:00:00",
                                      "2024/05/01 10:10:10",
                                      (3.0 * 600 + 4.0 * 10) / 610,
                                      11},
                      IntegrationCase{"AcrossMidnightAndTheYearEnd",
                                      {dataLine("2023/12/31", "23:59:30", "0", "12.000", "3.600"),
                                       dataLine("2024/01/01", "00:00:00", "0:00:30", "12.000", "3.600"),
                                       dataLine("2024/01/01", "00:00:30", "0:01:00", "12.000", "3.600")},
                                      0.06,
                                      0.72,
                                      60,
                                      "2023/12/31 23:59:30",
                                      "2024/01/01 00:00:30",
                                      3.6,
                                      60},
                      IntegrationCase{"OverALeapDay",
                                      {dataLine("2024/02/28", "12:00:00", "0", "10.000", "0.500"),
                                       dataLine("2024/03/01", "12:00:00", "48:00:00", "10.000", "0.500")},
                                      24.0,
                                      240.0,
                                      48 * 3600,
                                      "2024/02/28 12:00:00",
                                      "2024/03/01 12:00:00",
                                      0.5,
                                      48 * 3600},
                      // The current changes unevenly: 1 A for ten seconds, then 5 A for one.
                      IntegrationCase{"UnevenCurrent",
                                      {dataLine("2024/05/01", "10:00:00", "0", "12.000", "1.000"),
                                       dataLine("2024/05/01", "10:00:10", "0:00:10", "12.000", "1.000"),
                                       dataLine("2024/05/01", "10:00:11", "0:00:11", "12.000", "5.000")},
                                      13.0 / 3600,
                                      12.0 * 13.0 / 3600,
                                      11,
                                      "2024/05/01 10:00:00",
                                      "2024/05/01 10:00:11",
                                      13.0 / 11,
                                      11},
                      // The test clock counts its first second at once: its elapsed column,
                      // which the panel shows, stands a second above the real time.
                      IntegrationCase{"TestClockASecondAhead",
                                      {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"),
                                       dataLine("2024/05/01", "10:00:01", "0:00:02", "12.000", "2.000"),
                                       dataLine("2024/05/01", "10:01:00", "0:01:01", "12.000", "2.000")},
                                      2.0 * 60 / 3600,
                                      24.0 * 60 / 3600,
                                      60,
                                      "2024/05/01 10:00:00",
                                      "2024/05/01 10:01:00",
                                      2.0,
                                      61}),
    kelvora::test::RowName());

class SampleFileRead : public SampleFiles {};

TEST_F(SampleFileRead, DamagedLinesAreReportedWithTheirNumberAndBridged) {
  std::string bytes = *utf8ToCp932(sampleHeader()) + "\r\n";
  bytes += dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000") + "\r\n";
  bytes += "2024/05/01,10:20:00,0:20:00,11.5\r\n";                                              // line 3: cut short
  bytes += dataLine("2024/05/01", "10:30:00", "0:30:00", "99999999999.000", "2.000") + "\r\n";  // line 4: absurd
  bytes += "\x81\xFF\x00garbage\r\n"s;                                                          // line 5: not text
  bytes += dataLine("2024/05/01", "11:00:00", "1:00:00", "12.000", "2.000") + "\r\n";
  bytes += "2024/05/01,11:00:10,1:00:10,1";  // line 7: the copy stopped here
  std::ostringstream err;
  const FileReport report = readSampleFile(writeBytes("run.csv", bytes), false, err);

  ASSERT_TRUE(report.summary);
  EXPECT_NEAR(report.summary->capacityAh, 2.0, 1e-9);  // 10:00 to 11:00 at 2 A, across the damage
  EXPECT_EQ(report.summary->lines, 2u);
  EXPECT_EQ(report.skippedLines, 4u);
  const std::string file = path("run.csv");
  EXPECT_EQ(err.str(), file + ":3: 4 columns instead of 12\n" + file +
                           ":4: column 4 (測定電圧) is no number in range\n" + file + ":5: 1 column instead of 12\n" +
                           file + ":7: a half line: the file stops before its line end\n");
}

// The results file knows a test by its first data line's date and time, taken
// as they stand even where the rest of the line cannot be read.
TEST_F(SampleFileRead, KeepsTheFirstDataLinesDateAndTime) {
  std::ostringstream err;
  const FileReport damaged = readSampleFile(
      writeSampleFile("damaged.csv",
                      {"2024/05/01,10:00:00,0,x", dataLine("2024/05/01", "10:00:01", "0:00:01", "12.000", "2.000")}),
      false, err);
  EXPECT_EQ(damaged.firstStamp, "2024/05/01,10:00:00");
  EXPECT_EQ(damaged.summary->start, "2024/05/01 10:00:01");
  EXPECT_EQ(readSampleFile(writeSampleFile("empty.csv", {}), false, err).firstStamp, "");
}

TEST_F(SampleFileRead, AForeignFileHasNoSummary) {
  std::ostringstream err;
  const FileReport report =
      readSampleFile(writeBytes("other.csv", "Date,Time,Volts\r\n2024/05/01,10:00:00,12.0\r\n"), false, err);
  EXPECT_FALSE(report.summary);
  EXPECT_EQ(err.str(),
            path("other.csv") + ": is not a Kelvora sample file (its first line is not the sample header)\n");
}

// The path is UTF-8 on every build: on Windows it reaches the file by its wide name.
TEST_F(SampleFileRead, AFileWithAJapaneseNameIsRead) {
  const std::string file =
      writeSampleFile("電池試験①.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"),
                                        dataLine("2024/05/01", "10:00:01", "0:00:01", "11.900", "2.000")});
  std::ostringstream err;
  const FileReport report = readSampleFile(file, false, err);
  ASSERT_TRUE(report.summary) << err.str();
  EXPECT_EQ(report.summary->lines, 2u);
  EXPECT_EQ(report.path, file);
  EXPECT_EQ(err.str(), "");
}

TEST_F(SampleFileRead, EachKindOfFileThatIsNoSampleFileGetsItsOwnMessage) {
  const std::string utf8Lines =
      sampleHeader() + "\r\n" + dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000") + "\r\n";
  std::filesystem::create_directories(path("folder.csv"));
  struct Case {
    std::string file;
    std::string message;
  };
  std::vector<Case> cases = {
      {path("absent.csv"), "cannot be opened: there is no such file"},
      {path("absent.csv") + "\xFF", "cannot be opened: there is no such file"},  // a path that is no UTF-8
      {path("folder.csv"), "is a folder, not a sample file"},
      {writeBytes("empty.csv", ""), "is empty"},
      {writeSampleFile("header.csv", {}), "has its header but no data line"},
      {writeSampleFile("bad.csv", {"x,y"}), "has no usable line"},
      {writeBytes("utf8.csv", utf8Lines),
       "is a sample file saved again as UTF-8; Kelvora writes and reads them in Shift_JIS (CP932): use the file as "
       "Kelvora wrote it"},
      {writeBytes("bom.csv", "\xEF\xBB\xBF" + utf8Lines),
       "is a sample file saved again as UTF-8 with a byte-order mark; Kelvora writes and reads them in Shift_JIS "
       "(CP932): use the file as Kelvora wrote it"},
      {writeBytes("foreign.csv", "Date,Time,Volts\r\n"),
       "is not a Kelvora sample file (its first line is not the sample header)"},
  };
#ifndef _WIN32
  // A device: on Windows the C++ library's file status sees none (NUL is "no such file").
  cases.push_back({"/dev/zero", "is not a regular file (a device, a pipe or a socket); only sample files are read"});
#endif
  for (const auto& c : cases) {
    std::ostringstream err;
    EXPECT_FALSE(readSampleFile(c.file, false, err).summary) << c.file;
    // The last message names the file; a file with bad lines names them before.
    EXPECT_TRUE(err.str().ends_with(c.file + ": " + c.message + "\n")) << err.str();
  }
}

TEST_F(SampleFileRead, AHugeFirstLineWithoutLineEndIsRefusedAfterItsFirstKilobyte) {
  // A regular file that is all one line: the reader gives up once the line is
  // longer than any header could be, without reading the rest.
  const std::string file = writeBytes("one_line.csv", std::string(8 << 20, 'x'));
  std::ostringstream err;
  EXPECT_FALSE(readSampleFile(file, false, err).summary);
  EXPECT_EQ(err.str(), file + ": is not a Kelvora sample file (its first line is not the sample header)\n");
}

TEST_F(SampleFileRead, ReadingsNoLoadCanReportAreNamedByLineAndLeftOutOfTheFigures) {
  std::ostringstream err;
  const FileReport report = readSampleFile(
      writeSampleFile("run.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"),
                                  dataLine("2024/05/01", "10:30:00", "0:30:00", "12.000", "-1.000"),
                                  dataLine("2024/05/01", "10:40:00", "0:40:00", "12.000", "99999999.999"),
                                  dataLine("2024/05/01", "11:00:00", "1:00:00", "11.000", "2.000")}),
      true, err);
  ASSERT_TRUE(report.summary);
  EXPECT_NEAR(report.summary->capacityAh, 2.0, 1e-12);
  EXPECT_EQ(report.summary->lines, 2u);
  EXPECT_EQ(report.skippedLines, 2u);
  EXPECT_EQ(report.curve.samples(), 2u);
  const std::string file = path("run.csv");
  EXPECT_EQ(
      err.str(),
      file + ":3: column 8 (測定電流) holds -1.000, which no load can report (0 to 65.535); the line is left out\n" +
          file +
          ":4: column 8 (測定電流) holds 99999999.999, which no load can report (0 to 65.535); the line is left out\n");
}

TEST_F(SampleFileRead, AFloodOfBadLinesIsCutShortOnTheErrorStream) {
  std::vector<std::string> lines(1000, "not,a,sample");
  lines.push_back(dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"));
  std::ostringstream err;
  const FileReport report = readSampleFile(writeSampleFile("run.csv", lines), false, err);
  ASSERT_TRUE(report.summary);
  EXPECT_EQ(report.skippedLines, 1000u);
  const std::string text = err.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21);
  EXPECT_NE(text.find(path("run.csv") + ": 980 more line problems not shown\n"), std::string::npos);
}

// The curve's time axis is the time the figures were integrated over: after a
// gap and a clock set back its last point stands at the summary's duration, not
// at the elapsed column's last value.
TEST_F(SampleFileRead, TheCurveEndsAtTheDurationOfTheFigures) {
  std::ostringstream err;
  const FileReport report =
      readSampleFile(writeSampleFile("run.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"),
                                                 dataLine("2024/05/01", "10:10:00", "0:00:01", "11.900", "2.000"),
                                                 dataLine("2024/05/01", "09:10:30", "0:00:31", "11.800", "2.000")}),
                     true, err);
  ASSERT_TRUE(report.summary);
  EXPECT_EQ(report.summary->durationSec, 630);
  ASSERT_FALSE(report.curve.buckets().empty());
  EXPECT_DOUBLE_EQ(report.curve.buckets().back().lastAt, 630.0);
  EXPECT_DOUBLE_EQ(report.curve.buckets().front().firstAt, 0.0);
}

TEST_F(SampleFileRead, AClockSetBackTakesTheIntervalFromTheElapsedColumn) {
  std::ostringstream err;
  const FileReport report =
      readSampleFile(writeSampleFile("run.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"),
                                                 dataLine("2024/05/01", "09:00:30", "0:00:30", "12.000", "2.000"),
                                                 dataLine("2024/05/01", "09:01:00", "0:01:00", "12.000", "2.000")}),
                     false, err);
  ASSERT_TRUE(report.summary);
  EXPECT_EQ(report.summary->durationSec, 60);  // 30 s from the elapsed column, 30 s by the clock
  EXPECT_EQ(report.summary->elapsedSec, 60);
  EXPECT_NEAR(report.summary->capacityAh, 2.0 * 60 / 3600, 1e-12);
  EXPECT_EQ(err.str(), path("run.csv") + ":3: date and time go back; the interval is taken from the elapsed column\n");
}

// A program taken up again with its clock set back a day wrote on from the test
// clock's start: both clocks go back once and then run on. The interval counts
// nothing and is named as time away; the file is read, not refused.
TEST_F(SampleFileRead, AClockSetBackAcrossARestartIsTimeAwayNotARefusal) {
  std::ostringstream err;
  const FileReport report =
      readSampleFile(writeSampleFile("run.csv", {dataLine("2024/05/02", "10:00:00", "0", "12.000", "2.000"),
                                                 dataLine("2024/05/02", "10:00:30", "0:00:30", "12.000", "2.000"),
                                                 dataLine("2024/05/01", "10:00:01", "0:00:01", "12.000", "2.000"),
                                                 dataLine("2024/05/01", "10:00:31", "0:00:31", "12.000", "2.000")}),
                     false, err);
  ASSERT_TRUE(report.summary) << err.str();
  EXPECT_EQ(report.timeBackAtLine, 0u);
  EXPECT_EQ(report.summary->durationSec, 60);
  EXPECT_NEAR(report.summary->capacityAh, 2.0 * 60 / 3600, 1e-12);
  EXPECT_EQ(report.summary->away,
            (std::vector<TimeGap>{{"2024/05/02 10:00:30", "2024/05/01 10:00:01", -86'400 + 1 - 30}}));
  EXPECT_TRUE(report.summary->gaps.empty());
  EXPECT_EQ(err.str(), path("run.csv") +
                           ":4: date, time and elapsed time go back: the program was taken up again with its clock "
                           "set back; the interval counts nothing\n");
}

// The results file notes where the program was away (three days, its clock
// right): that stretch counts no charge, though the lines cannot tell it from
// a gap the load drew across.
TEST_F(SampleFileRead, TheTimeAwayTheResultsFileNotesCountsNothing) {
  const std::vector<std::string> lines = {dataLine("2024/05/01", "10:00:00", "0", "12.000", "1.000"),
                                          dataLine("2024/05/01", "10:00:10", "0:00:10", "12.000", "1.000"),
                                          dataLine("2024/05/04", "10:00:11", "0:00:11", "12.000", "1.000"),
                                          dataLine("2024/05/04", "10:00:21", "0:00:21", "12.000", "1.000")};
  TestResult result = testResult("run");
  result.away = {{"2024/05/01 10:00:10", 3 * 86'400 + 1}};
  noteResults({result});
  std::ostringstream err;
  const FileReport report = readSampleFile(writeSampleFile("run.csv", lines), false, err);
  ASSERT_TRUE(report.summary) << err.str();
  EXPECT_NEAR(report.summary->capacityAh, 20.0 / 3600, 1e-12);
  EXPECT_EQ(report.summary->durationSec, 20);
  EXPECT_EQ(report.summary->away,
            (std::vector<TimeGap>{{"2024/05/01 10:00:10", "2024/05/04 10:00:11", 3 * 86'400 + 1}}));
  EXPECT_TRUE(report.summary->gaps.empty());
  EXPECT_EQ(err.str(), "");
}

// Lines whose date, time and elapsed time all go back are out of time order: the
// file is refused at that line, which is named however many problems came before.
TEST_F(SampleFileRead, TimeGoingBackInEveryClockRefusesTheFileAtThatLine) {
  std::vector<std::string> lines(25, "not,a,sample");
  for (int s = 59; s >= 50; --s)
    lines.push_back(
        dataLine("2024/05/01", "10:00:" + std::to_string(s), "0:00:" + std::to_string(s), "12.000", "2.000"));
  std::ostringstream err;
  const FileReport report = readSampleFile(writeSampleFile("backwards.csv", lines), false, err);
  EXPECT_FALSE(report.summary);
  EXPECT_EQ(report.timeBackAtLine, 28u);  // the header, 25 bad lines, 10:00:59, then 10:00:58
  const std::string file = path("backwards.csv");
  EXPECT_TRUE(err.str().ends_with(
      file + ":28: date, time and elapsed time go back: the lines are not in time order, so the file is not summed\n" +
      file + ": 5 more line problems not shown\n"))
      << err.str();
}

TEST_F(SampleFileRead, ASecondHeaderIsNamedAsSuchAndLeftOut) {
  std::ostringstream err;
  const FileReport report = readSampleFile(
      writeSampleFile("joined.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.000", "2.000"), sampleHeader(),
                                     dataLine("2024/05/01", "10:00:01", "0:00:01", "12.000", "2.000")}),
      false, err);
  ASSERT_TRUE(report.summary);
  EXPECT_EQ(report.summary->lines, 2u);
  EXPECT_EQ(report.skippedLines, 1u);
  EXPECT_EQ(err.str(),
            path("joined.csv") +
                ":3: a second sample header: the lines of another test follow (were two files joined?); the line "
                "is left out\n");
}

TEST_F(SampleFileRead, KeepsVoltagesEndVoltageAndAlarms) {
  std::ostringstream err;
  const FileReport report = readSampleFile(
      writeSampleFile("run.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.600", "2.000"),
                                  dataLine("2024/05/01", "10:00:10", "0:00:10", "9.500", "2.000", "10"),
                                  dataLine("2024/05/01", "10:00:20", "0:00:20", "11.000", "2.000", "2"),
                                  dataLine("2024/05/01", "10:00:30", "0:00:30", "9.990", "2.000", "10")}),
      true, err);
  ASSERT_TRUE(report.summary);
  const RunSummary& s = *report.summary;
  EXPECT_DOUBLE_EQ(s.startVolts, 12.6);
  EXPECT_DOUBLE_EQ(s.finalVolts, 9.99);
  EXPECT_DOUBLE_EQ(s.minVolts, 9.5);
  EXPECT_DOUBLE_EQ(s.endVoltage, 10.0);
  EXPECT_FALSE(s.endVoltageReached);  // below it only with OverHeat
  ASSERT_EQ(s.alarms.size(), 2u);
  EXPECT_EQ(s.alarms.at(10).lines, 2u);
  EXPECT_EQ(s.alarms.at(10).first, "2024/05/01 10:00:10");
  EXPECT_EQ(s.alarms.at(2).lines, 1u);
  const std::vector<LinePoint> volts = report.curve.line(CurveEnvelope::Quantity::Volts);
  ASSERT_EQ(volts.size(), 4u);
  EXPECT_DOUBLE_EQ(volts[3].seconds, 30);
  EXPECT_DOUBLE_EQ(volts[3].value, 9.99);
}

// Lines of one ampere, each given by its date and time; the elapsed column counts on.
struct GapCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> stamps;
  std::int64_t samplePeriod;
  std::vector<TimeGap> gaps;
  friend std::ostream& operator<<(std::ostream& os, const GapCase& c) { return os << c.name; }
};

class Gaps : public SampleFiles, public ::testing::WithParamInterface<GapCase> {};

TEST_P(Gaps, AGapLongerThanTenSamplePeriodsIsNamedAndStillCounted) {
  const GapCase& c = GetParam();
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < c.stamps.size(); ++i)
    lines.push_back(dataLine(c.stamps[i].first, c.stamps[i].second, i == 0 ? "0" : "0:00:0" + std::to_string(i),
                             "12.000", "1.000"));
  std::ostringstream err;
  const FileReport report = readSampleFile(writeSampleFile("run.csv", lines), false, err);
  ASSERT_TRUE(report.summary) << err.str();
  const RunSummary& s = *report.summary;
  EXPECT_EQ(s.samplePeriodSec, c.samplePeriod);
  EXPECT_EQ(s.gaps, c.gaps);
  EXPECT_FALSE(s.moreGaps);
  EXPECT_NEAR(s.capacityAh, static_cast<double>(s.durationSec) / 3600, 1e-9);  // across the gaps too
  EXPECT_EQ(err.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gaps,
    ::testing::Values(GapCase{"ten days",
                              {{"2024/05/01", "10:00:00"},
                               {"2024/05/01", "10:00:01"},
                               {"2024/05/11", "10:00:01"},
                               {"2024/05/11", "10:00:02"}},
                              1,
                              {{"2024/05/01 10:00:01", "2024/05/11 10:00:01", 864000}}},
                      GapCase{"before the sample period shows",
                              {{"2024/05/01", "10:00:00"}, {"2024/05/01", "10:10:00"}, {"2024/05/01", "10:10:10"}},
                              10,
                              {{"2024/05/01 10:00:00", "2024/05/01 10:10:00", 600}}},
                      GapCase{"ten periods are none",
                              {{"2024/05/01", "10:00:00"},
                               {"2024/05/01", "10:00:05"},
                               {"2024/05/01", "10:00:55"},
                               {"2024/05/01", "10:01:46"}},
                              5,
                              {{"2024/05/01 10:00:55", "2024/05/01 10:01:46", 51}}},
                      GapCase{"across midnight", {{"2024/05/01", "23:59:59"}, {"2024/05/02", "00:00:01"}}, 2, {}}),
    kelvora::test::RowName());

// Each line: volts and alarm code; the end voltage is 10 V.
struct EndVoltageCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> lines;
  bool reached;
  bool belowOnlyWithAlarm;
  friend std::ostream& operator<<(std::ostream& os, const EndVoltageCase& c) { return os << c.name; }
};

class EndVoltage : public SampleFiles, public ::testing::WithParamInterface<EndVoltageCase> {};

TEST_P(EndVoltage, CountsAsReachedOnlyWhenTheLastLineWithoutAlarmIsBelowIt) {
  const EndVoltageCase& c = GetParam();
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    const std::string second = std::to_string(10 + i);
    lines.push_back(dataLine("2024/05/01", "10:00:" + second, i == 0 ? "0" : "0:00:" + second, c.lines[i].first,
                             "2.000", c.lines[i].second));
  }
  std::ostringstream err;
  const FileReport report = readSampleFile(writeSampleFile("run.csv", lines), false, err);
  ASSERT_TRUE(report.summary) << err.str();
  EXPECT_EQ(report.summary->endVoltageReached, c.reached);
  EXPECT_EQ(report.summary->belowEndOnlyWithAlarm, c.belowOnlyWithAlarm);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndVoltage,
    ::testing::Values(
        EndVoltageCase{"on it", {{"12.000", "0"}, {"10.000", "0"}}, false, false},
        EndVoltageCase{"just below", {{"12.000", "0"}, {"9.999", "0"}}, true, false},
        // A lost line reads 0 V with its communication error.
        EndVoltageCase{"dead line", {{"0.000", "1"}, {"0.000", "1"}, {"0.000", "2"}}, false, true},
        EndVoltageCase{"line lost before the end", {{"12.000", "0"}, {"11.000", "0"}, {"0.000", "2"}}, false, true},
        EndVoltageCase{"overheated below it", {{"12.000", "0"}, {"9.500", "10"}}, false, true},
        EndVoltageCase{"line lost after the end", {{"12.000", "0"}, {"9.900", "0"}, {"0.000", "2"}}, true, false},
        EndVoltageCase{"back above it", {{"12.000", "0"}, {"9.900", "0"}, {"10.100", "0"}}, false, false}),
    kelvora::test::RowName());

struct MeanCurrentCase {
  const char* name;
  std::vector<std::string> lines;
  double meanAmps;
  double capacityAh;  // over every line, as before the load came on too
  friend std::ostream& operator<<(std::ostream& os, const MeanCurrentCase& c) { return os << c.name; }
};

class MeanCurrent : public SampleFiles, public ::testing::WithParamInterface<MeanCurrentCase> {};

// The mean current is that of the time the load drew current: the start line's
// 0 A and the lines before the load came on do not pull it below the setpoint.
TEST_P(MeanCurrent, IsTheMeanOverTheTimeTheLoadDrewCurrent) {
  const MeanCurrentCase& c = GetParam();
  std::ostringstream err;
  const FileReport report = readSampleFile(writeSampleFile("run.csv", c.lines), false, err);
  ASSERT_TRUE(report.summary) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NEAR(report.summary->meanAmps, c.meanAmps, 1e-12);
  EXPECT_NEAR(report.summary->capacityAh, c.capacityAh, 1e-12);
}

// Lines at 10:00:ss, all with the end voltage 10 V, from (amps, load flag) pairs.
std::vector<std::string> linesOf(const std::vector<std::pair<std::string, std::string>>& readings) {
  std::vector<std::string> lines;
  for (std::size_t t = 0; t < readings.size(); ++t) {
    const std::string ss = (t < 10 ? "0" : "") + std::to_string(t);
    lines.push_back(dataLine("2024/05/01", "10:00:" + ss, t == 0 ? "0" : "0:00:" + ss, "12.000", readings[t].first, "0",
                             "10.000", readings[t].second));
  }
  return lines;
}

std::vector<std::string> offForTenSecondsInTheMiddle() {
  std::vector<std::pair<std::string, std::string>> readings;
  for (int t = 0; t <= 30; ++t)
    readings.emplace_back(t > 10 && t < 20 ? "0.000" : "2.000", t > 10 && t < 20 ? "OFF" : "ON");
  return linesOf(readings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeanCurrent,
    ::testing::Values(
        // 0 A until the load comes on at 3 s: a ramp of 0.5 A s, then 237 s at 1 A.
        MeanCurrentCase{"StartLineAndWaitingLinesLeftOut", testClockRun(240, 2), 1.0, 237.5 / 3600},
        // An alarm switched the load off from 10 s to 20 s.
        MeanCurrentCase{"LoadOffInTheMiddle", offForTenSecondsInTheMiddle(), 2.0, (2.0 * 20 + 2 * 1.0) / 3600},
        // Without a flag (no status yet), the current itself tells.
        MeanCurrentCase{"EmptyFlagsCountByTheCurrent", linesOf({{"0.000", ""}, {"1.500", ""}, {"1.500", ""}}), 1.5,
                        (0.75 + 1.5) / 3600},
        // The flag decides: a load reported off draws nothing, whatever it reads.
        MeanCurrentCase{"ACurrentWithTheLoadOffLeftOut",
                        linesOf({{"0.010", "OFF"}, {"0.010", "OFF"}, {"1.000", "ON"}, {"1.000", "ON"}}), 1.0,
                        (0.01 + 0.505 + 1.0) / 3600},
        MeanCurrentCase{"OneLineDrewGivesItsCurrent", linesOf({{"0.000", "OFF"}, {"1.250", "ON"}}), 1.25, 0.625 / 3600},
        MeanCurrentCase{"NoLineDrew", linesOf({{"0.000", "OFF"}, {"0.000", "OFF"}}), 0.0, 0.0}),
    kelvora::test::RowName());

// The current is drawn from the line the load came on at, not as a ramp from
// the start line's 0 A; the voltage from the start line.
TEST_F(SampleFileRead, TheCurrentLineStartsAtTheLineTheLoadCameOn) {
  std::ostringstream err;
  const FileReport report = readSampleFile(writeSampleFile("run.csv", testClockRun(60, 2)), true, err);
  ASSERT_TRUE(report.summary) << err.str();
  const std::vector<LinePoint> amps = report.curve.line(CurveEnvelope::Quantity::Amps);
  ASSERT_FALSE(amps.empty());
  EXPECT_DOUBLE_EQ(amps.front().seconds, 3.0);
  for (const LinePoint& p : amps) EXPECT_DOUBLE_EQ(p.value, 1.0) << p.seconds;
  const std::vector<LinePoint> volts = report.curve.line(CurveEnvelope::Quantity::Volts);
  ASSERT_FALSE(volts.empty());
  EXPECT_DOUBLE_EQ(volts.front().seconds, 0.0);
  EXPECT_DOUBLE_EQ(volts.front().value, 12.6);
}

TEST_F(SampleFileRead, OneLineGivesItsCurrentAsTheMean) {
  std::ostringstream err;
  const FileReport report = readSampleFile(
      writeSampleFile("run.csv", {dataLine("2024/05/01", "10:00:00", "0", "12.000", "1.250")}), false, err);
  ASSERT_TRUE(report.summary);
  EXPECT_EQ(report.summary->durationSec, 0);
  EXPECT_DOUBLE_EQ(report.summary->capacityAh, 0);
  EXPECT_DOUBLE_EQ(report.summary->meanAmps, 1.25);
}

}  // namespace
}  // namespace kelvora::test
