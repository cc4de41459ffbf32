#include "core/calendar.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace kelvora {
namespace {

struct DateCase {
  const char* name;
  int year, month, day;
  bool real;
};

class RealDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(RealDate, IsTheGregorianCalendars) {
  const DateCase& c = GetParam();
  EXPECT_EQ(isRealDate(c.year, c.month, c.day), c.real);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, RealDate,
    ::testing::Values(DateCase{"leap day", 2024, 2, 29, true}, DateCase{"no leap day", 2023, 2, 29, false},
                      DateCase{"century without leap day", 1900, 2, 29, false},
                      DateCase{"fourth century leap day", 2000, 2, 29, true}, DateCase{"year end", 2026, 12, 31, true},
                      DateCase{"April 31", 2026, 4, 31, false}, DateCase{"day 0", 2026, 1, 0, false},
                      DateCase{"day 32", 2026, 1, 32, false}, DateCase{"month 0", 2026, 0, 1, false},
                      DateCase{"month 13", 2026, 13, 1, false},
                      // 257 and 258 would be month 1 and day 2 if kept in a byte.
                      DateCase{"month 257", 2026, 257, 1, false}, DateCase{"day 258", 2026, 1, 258, false},
                      DateCase{"negative month", 2026, -11, 1, false}, DateCase{"year 0", 0, 1, 1, true},
                      DateCase{"year beyond the calendar", 40000, 1, 1, false}),
    test::RowName());

TEST(TimeOfDay, RunsFromMidnightToTheLastSecond) {
  EXPECT_TRUE(isTimeOfDay(0, 0, 0));
  EXPECT_TRUE(isTimeOfDay(23, 59, 59));
  EXPECT_FALSE(isTimeOfDay(24, 0, 0));
  EXPECT_FALSE(isTimeOfDay(12, 60, 0));
  EXPECT_FALSE(isTimeOfDay(12, 0, 60));
  EXPECT_FALSE(isTimeOfDay(-1, 0, 0));
}

struct StepCase {
  const char* name;
  CivilTime before, after;
  std::int64_t seconds;  // after - before
};

class CalendarStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(CalendarStep, IsRealTimeAcrossTheCalendarsEdges) {
  const StepCase& c = GetParam();
  EXPECT_EQ(secondsSinceEpoch(c.after) - secondsSinceEpoch(c.before), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CalendarStep,
    ::testing::Values(StepCase{"midnight", {2026, 12, 24, 23, 59, 59}, {2026, 12, 25, 0, 0, 0}, 1},
                      StepCase{"year end", {2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 0, 0}, 1},
                      StepCase{"into the leap day", {2024, 2, 28, 12, 0, 0}, {2024, 2, 29, 12, 0, 0}, 86400},
                      StepCase{"over the leap day", {2024, 2, 28, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}, 2 * 86400},
                      StepCase{"no leap day", {2023, 2, 28, 0, 0, 0}, {2023, 3, 1, 0, 0, 0}, 86400},
                      StepCase{"leap year", {2024, 1, 1, 0, 0, 0}, {2025, 1, 1, 0, 0, 0}, 366 * 86400},
                      StepCase{"common year", {2100, 1, 1, 0, 0, 0}, {2101, 1, 1, 0, 0, 0}, 365 * 86400},
                      StepCase{"back a day", {2027, 1, 1, 0, 0, 0}, {2026, 12, 31, 0, 0, 0}, -86400}),
    test::RowName());

TEST(Calendar, CountsFromTheFirstDayOf1970) {
  EXPECT_EQ(secondsSinceEpoch({1970, 1, 1, 0, 0, 0}), 0);
  EXPECT_EQ(secondsSinceEpoch({2000, 3, 1, 0, 0, 1}), 11017LL * 86400 + 1);
  EXPECT_EQ(daysSinceEpoch({1969, 12, 31}), -1);
  EXPECT_EQ(weekdayOfDay(0), 4);      // a Thursday
  EXPECT_EQ(weekdayOfDay(-1), 3);     // Wednesday 1969/12/31
  EXPECT_EQ(weekdayOfDay(20811), 4);  // 2026/12/24
}

TEST(Calendar, GivesBackTheDateOfEveryDayItCounted) {
  for (std::int64_t day = daysSinceEpoch({1999, 12, 1}); day <= daysSinceEpoch({2101, 3, 1}); ++day) {
    const CivilDate d = dateOfDay(day);
    ASSERT_TRUE(isRealDate(d.year, d.month, d.day)) << day;
    ASSERT_EQ(daysSinceEpoch(d), day) << d.year << "/" << d.month << "/" << d.day;
  }
  const CivilDate leap = dateOfDay(daysSinceEpoch({2024, 2, 29}));
  EXPECT_EQ(leap.year, 2024);
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
  const CivilDate before = dateOfDay(-1);
  EXPECT_EQ(before.year, 1969);
  EXPECT_EQ(before.month, 12);
  EXPECT_EQ(before.day, 31);
}

}  // namespace
}  // namespace kelvora
