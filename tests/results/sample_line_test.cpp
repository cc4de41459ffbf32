#include "results/sample_line.h"

#include <gtest/gtest.h>

#include <ostream>

#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

TEST(SampleLine, ReadsTheColumnsTheReportUses) {
  const std::string line = "2024/05/01,10:00:05,100:02:05,12.345,10.000,CR,5.00,1.234,10.00,15.2,OFF,-3";
  Sample s;
  std::string why;
  ASSERT_TRUE(parseSampleLine(line, s, why)) << why;
  EXPECT_EQ(s.date, "2024/05/01");
  EXPECT_EQ(s.clock, "10:00:05");
  EXPECT_EQ(s.elapsed, 100 * 3600 + 2 * 60 + 5);
  EXPECT_DOUBLE_EQ(s.volts, 12.345);
  EXPECT_DOUBLE_EQ(s.endVolts, 10.0);
  EXPECT_DOUBLE_EQ(s.amps, 1.234);
  EXPECT_EQ(s.load, LoadFlag::Off);
  EXPECT_EQ(s.alarm, -3);

  Sample next;
  ASSERT_TRUE(parseSampleLine("2024/05/02,00:00:00,0,0.000,0.000,-,,0.000,0.00,0.0,,0", next, why)) << why;
  EXPECT_EQ(next.time - s.time, 14 * 3600 - 5);
  EXPECT_EQ(next.load, LoadFlag::Unknown);
}

struct DrewCase {
  const char* name;
  const char* flag;
  const char* amps;
  bool drew;
  friend std::ostream& operator<<(std::ostream& os, const DrewCase& c) { return os << c.name; }
};

class DrewCurrent : public ::testing::TestWithParam<DrewCase> {};

// The load flag column decides; only where it is empty does the current.
TEST_P(DrewCurrent, ByTheLoadFlagElseByTheCurrent) {
  const DrewCase& c = GetParam();
  Sample s;
  std::string why;
  ASSERT_TRUE(
      parseSampleLine(dataLine("2024/05/01", "10:00:00", "0:00:01", "12.000", c.amps, "0", "10.000", c.flag), s, why))
      << why;
  EXPECT_EQ(drewCurrent(s), c.drew);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrewCurrent,
                         ::testing::Values(DrewCase{"On", "ON", "1.000", true},
                                           DrewCase{"OnAtZero", "ON", "0.000", true},
                                           DrewCase{"Off", "OFF", "0.000", false},
                                           DrewCase{"OffWithAReading", "OFF", "0.012", false},
                                           DrewCase{"UnknownWithACurrent", "", "0.500", true},
                                           DrewCase{"UnknownAtZero", "", "0.000", false}),
                         kelvora::test::RowName());

struct LineCase {
  const char* name;
  std::string line;
  const char* why;  // empty for a line that is read
  friend std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.line; }
};

class SampleLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(SampleLineCases, AcceptsTheWrittenFormsAndNamesTheWrongColumn) {
  Sample s;
  std::string why;
  const bool read = parseSampleLine(GetParam().line, s, why);
  EXPECT_EQ(read, std::string(GetParam().why).empty());
  EXPECT_EQ(why, GetParam().why);
}

const std::string kGood = "2024/05/01,10:00:00,0:00:10,12.000,10.000,CC,2.000,2.000,6.00,24.0,ON,0";

INSTANTIATE_TEST_SUITE_P(
    Lines, SampleLineCases,
    ::testing::Values(
        LineCase{"Good", kGood, ""},
        LineCase{"LeapDayCpNoLoadFlag", "2024/02/29,23:59:59,0,12.000,10.000,CP,12.3,2.000,6.00,24.0,,13", ""},
        LineCase{"UnknownMode", "2024/05/01,10:00:00,0,0.000,10.000,?,,0.000,0.00,0.0,OFF,0",
                 ""},  // unknown mode taken
        LineCase{"NegativeAmps", "2024/05/01,10:00:00,0,12.000,10.000,CC,2.000,-2.000,6.00,24.0,ON,0",
                 "column 8 (測定電流) holds -2.000, which no load can report (0 to 65.535); the line is left out"},
        LineCase{
            "HugeAmps", "2024/05/01,10:00:00,0,12.000,10.000,CC,2.000,99999999.999,6.00,24.0,ON,0",
            "column 8 (測定電流) holds 99999999.999, which no load can report (0 to 65.535); the line is left out"},
        LineCase{"NegativeVolts", "2024/05/01,10:00:00,0,-0.001,10.000,CC,2.000,2.000,6.00,24.0,ON,0",
                 "column 4 (測定電圧) holds -0.001, which no load can report (0 to 2147483.647); the line is left out"},
        LineCase{"OhmsAboveTwoBytes", "2024/05/01,10:00:00,0,12.000,10.000,CC,2.000,2.000,655.36,24.0,ON,0",
                 "column 9 (測定抵抗) holds 655.36, which no load can report (0 to 655.35); the line is left out"},
        LineCase{"WattsAboveTwoBytes", "2024/05/01,10:00:00,0,12.000,10.000,CC,2.000,2.000,6.00,6553.6,ON,0",
                 "column 10 (測定電力) holds 6553.6, which no load can report (0 to 6553.5); the line is left out"},
        LineCase{"LargestReadings", "2024/05/01,10:00:00,0,2147483.647,10.000,CC,2.000,65.535,655.35,6553.5,ON,0", ""},
        LineCase{"ThirteenColumns", kGood + ",", "13 columns instead of 12"},
        LineCase{"ElevenColumns", kGood.substr(0, kGood.rfind(',')), "11 columns instead of 12"},
        LineCase{"EmptyLine", "", "1 column instead of 12"},
        LineCase{"NoLeapDay", "2023/02/29" + kGood.substr(10), "column 1 (日付) is no calendar date"},
        LineCase{"Month13", "2024/13/01" + kGood.substr(10), "column 1 (日付) is no calendar date"},
        LineCase{"TwoDigitYear", "24/05/01" + kGood.substr(10), "column 1 (日付) is not YYYY/MM/DD"},
        LineCase{"DashedDate", "2024-05-01" + kGood.substr(10), "column 1 (日付) is not YYYY/MM/DD"},
        LineCase{"Hour24", "2024/05/01,24:00:00" + kGood.substr(19), "column 2 (時間) is no time of day"},
        LineCase{"OneDigitHour", "2024/05/01,9:00:00" + kGood.substr(19), "column 2 (時間) is not hh:mm:ss"},
        LineCase{"Minute60", "2024/05/01,10:00:00,0:60:00" + kGood.substr(27), "column 3 (経過時間) is not h:mm:ss"},
        LineCase{"OneDigitMinute", "2024/05/01,10:00:00,1:2:03" + kGood.substr(27),
                 "column 3 (経過時間) is not h:mm:ss"},
        LineCase{"HugeElapsed", "2024/05/01,10:00:00,1234567890:00:00" + kGood.substr(27),
                 "column 3 (経過時間) is not h:mm:ss"},
        LineCase{"VoltsExponent", "2024/05/01,10:00:00,0:00:10,1e3" + kGood.substr(34),
                 "column 4 (測定電圧) is no number in range"},
        LineCase{"VoltsOutOfRange", "2024/05/01,10:00:00,0:00:10,2000000000" + kGood.substr(34),
                 "column 4 (測定電圧) is no number in range"},
        LineCase{"SetpointLetters", "2024/05/01,10:00:00,0:00:10,12.000,10.000,CC,x,2.000,6.00,24.0,ON,0",
                 "column 7 (モード設定値) is neither empty nor a number in range"},
        LineCase{"AmpsEmpty", "2024/05/01,10:00:00,0:00:10,12.000,10.000,CC,2.000,,6.00,24.0,ON,0",
                 "column 8 (測定電流) is no number in range"},
        LineCase{"WattsNan", "2024/05/01,10:00:00,0:00:10,12.000,10.000,CC,2.000,2.000,6.00,nan,ON,0",
                 "column 10 (測定電力) is no number in range"},
        LineCase{"LoadFlagLowercase", kGood.substr(0, kGood.size() - 4) + "on,0",
                 "column 11 (Loadフラグ) is not ON, OFF or empty"},
        LineCase{"Alarm32768", kGood.substr(0, kGood.size() - 1) + "32768",
                 "column 12 (アラーム) is not a 16-bit whole number"},
        LineCase{"AlarmFraction", kGood.substr(0, kGood.size() - 1) + "1.5",
                 "column 12 (アラーム) is not a 16-bit whole number"},
        LineCase{"AlarmEmpty", kGood.substr(0, kGood.size() - 1), "column 12 (アラーム) is not a 16-bit whole number"}),
    kelvora::test::RowName());

TEST(SampleHeader, IsTheTwelveColumnNamesJoinedByCommas) {
  EXPECT_EQ(sampleHeader(),
            "日付,時間,経過時間,測定電圧,終止電圧,モード,モード設定値,測定電流,測定抵抗,測定電力,Loadフラグ,アラーム");
}

}  // namespace
}  // namespace kelvora::test
