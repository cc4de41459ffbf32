#include "core/time_text.h"

#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/virtual_time.h"

namespace kelvora {
namespace {

TimeRecord at(int year, int month, int day, int hour, int minute, int second) {
  TimeRecord t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.millisecond = 999;  // no stamp shows it
  return t;
}

struct StampCase {
  const char* name;
  TimeRecord time;
  const char* clock;
  const char* sample;
  const char* local;
  const char* history;
  const char* kept;
};

class Stamps : public ::testing::TestWithParam<StampCase> {};

TEST_P(Stamps, WriteEveryPartInTwoDigitsAndTheYearWhole) {
  const StampCase& c = GetParam();
  EXPECT_EQ(clockText(c.time), c.clock);
  EXPECT_EQ(sampleStamp(c.time), c.sample);
  EXPECT_EQ(localTimeText(c.time), c.local);
  EXPECT_EQ(historyStampOf(c.time), c.history);
  EXPECT_EQ(keptNameStamp(c.time), c.kept);
  // A first-line stamp as the history keeps it and as the operator reads it.
  EXPECT_EQ(historyStampOf(std::string_view(c.sample)), c.history);
  EXPECT_EQ(localTimeTextOf(c.sample), c.local);
  EXPECT_EQ(historyStampOf(std::string_view(c.local)), c.history);
}

TEST(StampForms, LeaveATextOfAnotherShapeAsItIs) {
  EXPECT_EQ(historyStampOf(std::string_view("")), "");
  EXPECT_EQ(historyStampOf(std::string_view("2026.12.24,16:00")), "2026.12.24 16:00");
  EXPECT_EQ(localTimeTextOf("2026/12/24"), "2026/12/24");
}

INSTANTIATE_TEST_SUITE_P(
    Times, Stamps,
    ::testing::Values(StampCase{"midnight", at(2027, 1, 1, 0, 0, 0), "00:00:00", "2027/01/01,00:00:00",
                                "2027/01/01 00:00:00", "2027-01-01 00:00:00", "20270101-000000"},
                      StampCase{"year end", at(2026, 12, 31, 23, 59, 59), "23:59:59", "2026/12/31,23:59:59",
                                "2026/12/31 23:59:59", "2026-12-31 23:59:59", "20261231-235959"},
                      StampCase{"leap day", at(2028, 2, 29, 7, 5, 9), "07:05:09", "2028/02/29,07:05:09",
                                "2028/02/29 07:05:09", "2028-02-29 07:05:09", "20280229-070509"}),
    test::RowName());

struct DurationCase {
  const char* name;
  std::int64_t seconds;
  const char* text;
  const char* signedText;
};

class Durations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(Durations, AreHoursWithoutLimitAndTwoDigitMinutesAndSeconds) {
  const DurationCase& c = GetParam();
  EXPECT_EQ(durationText(c.seconds), c.text);
  EXPECT_EQ(signedDurationText(c.seconds), c.signedText);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Durations,
                         ::testing::Values(DurationCase{"zero", 0, "0:00:00", "0:00:00"},
                                           DurationCase{"under a minute", 59, "0:00:59", "0:00:59"},
                                           DurationCase{"an hour and more", 3725, "1:02:05", "1:02:05"},
                                           DurationCase{"a day", 86400, "24:00:00", "24:00:00"},
                                           DurationCase{"100 hours", 360000, "100:00:00", "100:00:00"},
                                           DurationCase{"over 100 hours", 443045, "123:04:05", "123:04:05"},
                                           DurationCase{"the end time's longest", 3599999, "999:59:59", "999:59:59"},
                                           DurationCase{"a year", 366LL * 86400, "8784:00:00", "8784:00:00"}),
                         test::RowName());

TEST(SignedDuration, PutsAMinusBeforeALengthThatRunsBack) {
  EXPECT_EQ(signedDurationText(-3725), "-1:02:05");
  EXPECT_EQ(signedDurationText(-360000), "-100:00:00");
}

struct IsoStampCase {
  const char* name;
  std::int64_t utcMs;
  int offsetMinutes;
  std::int64_t localLagMs;  // how much later than the UTC reading the local one is taken
  const char* stamp;
  friend void PrintTo(const IsoStampCase& c, std::ostream* os) { *os << c.name; }
};

// A clock whose local reading is taken localLagMs after its UTC one, as when a
// second ticks between the two.
class LaggingClock : public Clock {
 public:
  explicit LaggingClock(const IsoStampCase& c) : utc_(c.utcMs, 0), local_(c.utcMs + c.localLagMs, c.offsetMinutes) {}
  TimeRecord utcNow() const override { return utc_.utcNow(); }
  TimeRecord localNow() const override { return local_.localNow(); }
  std::int64_t steadyMs() const override { return 0; }

 private:
  test::VirtualTime utc_;
  test::VirtualTime local_;
};

class IsoLocalStamp : public ::testing::TestWithParam<IsoStampCase> {};

// The local time to the second with its offset, east and west of UTC, in
// whole minutes even when the two readings straddle a tick.
TEST_P(IsoLocalStamp, IsTheLocalTimeWithItsOffset) {
  EXPECT_EQ(isoLocalStamp(LaggingClock(GetParam())), GetParam().stamp);
}

INSTANTIATE_TEST_SUITE_P(
    TimeText, IsoLocalStamp,
    ::testing::Values(
        IsoStampCase{"japan", test::VirtualTime::utcMs(2026, 12, 22, 20, 30, 5, 400), 9 * 60, 0, "2026-12-23T05:30:05+09:00"},
        IsoStampCase{"utc", test::VirtualTime::utcMs(2026, 1, 2, 3, 4, 5, 0), 0, 0, "2026-01-02T03:04:05+00:00"},
        IsoStampCase{"westHalfHour", test::VirtualTime::utcMs(2026, 1, 1, 2, 0, 0, 0), -(3 * 60 + 30), 0,
                  "2025-12-31T22:30:00-03:30"},
        IsoStampCase{"nepal", test::VirtualTime::utcMs(2026, 6, 1, 0, 0, 0, 0), 5 * 60 + 45, 0, "2026-06-01T05:45:00+05:45"},
        IsoStampCase{"tickBetween", test::VirtualTime::utcMs(2026, 6, 1, 0, 1, 0, 1), 9 * 60, -2, "2026-06-01T09:00:59+09:00"},
        IsoStampCase{"tickBetweenWest", test::VirtualTime::utcMs(2026, 6, 1, 0, 0, 59, 999), -5 * 60, 2,
                  "2026-05-31T19:01:00-05:00"}),
    test::RowName());

}  // namespace
}  // namespace kelvora
