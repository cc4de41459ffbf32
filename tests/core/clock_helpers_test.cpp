#include "core/clock_helpers.h"

#include <gtest/gtest.h>

#include "core/text_tables.h"
#include "support/case_names.h"
#include "support/virtual_time.h"

namespace kelvora {
namespace {

using test::VirtualTime;

TEST(ClockHelpers, MilliSecStartsAgainAtEveryFullHour) {
  State state;
  VirtualTime time(VirtualTime::utcMs(2026, 3, 1, 12, 59, 59, 999));
  EXPECT_EQ(fncTimer_MilliSec(state, time), 3599999);
  EXPECT_EQ(state.SharedTime.millisecond, 999);
  time.spend(1);
  EXPECT_EQ(fncTimer_MilliSec(state, time), 0);
  EXPECT_EQ(state.SharedTime.hour, 13);
}

TEST(ClockHelpers, DaySecStartsAgainAtMidnightUtc) {
  State state;
  VirtualTime time(VirtualTime::utcMs(2026, 12, 31, 23, 59, 59, 0));
  EXPECT_EQ(fncTimer_DaySec(state, time), 86399);
  time.spend(1000);
  EXPECT_EQ(fncTimer_DaySec(state, time), 0);
  EXPECT_EQ(state.SharedTime.year, 2027);
  EXPECT_EQ(state.SharedTime.month, 1);
  EXPECT_EQ(state.SharedTime.day, 1);
}

TEST(ClockHelpers, LocalTimeIsUtcPlusTheOffset) {
  VirtualTime time(VirtualTime::utcMs(2026, 12, 22, 20, 30, 0, 0), 9 * 60);
  const TimeRecord local = time.localNow();
  EXPECT_EQ(local.day, 23);
  EXPECT_EQ(local.hour, 5);
  EXPECT_EQ(local.dayOfWeek, 3);  // Wednesday
}

struct StampCase {
  const char* name;
  std::int64_t utcMs;
  int offsetMinutes;
  std::int64_t localLagMs;  // how much later than the UTC reading the local one is taken
  const char* stamp;
  friend void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }
};

// A clock whose local reading is taken localLagMs after its UTC one, as when a
// second ticks between the two.
class LaggingClock : public Clock {
 public:
  explicit LaggingClock(const StampCase& c) : utc_(c.utcMs, 0), local_(c.utcMs + c.localLagMs, c.offsetMinutes) {}
  TimeRecord utcNow() const override { return utc_.utcNow(); }
  TimeRecord localNow() const override { return local_.localNow(); }
  std::int64_t steadyMs() const override { return 0; }

 private:
  VirtualTime utc_;
  VirtualTime local_;
};

class IsoLocalStamp : public ::testing::TestWithParam<StampCase> {};

// The local time to the second with its offset, east and west of UTC, in
// whole minutes even when the two readings straddle a tick.
TEST_P(IsoLocalStamp, IsTheLocalTimeWithItsOffset) {
  EXPECT_EQ(isoLocalStamp(LaggingClock(GetParam())), GetParam().stamp);
}

INSTANTIATE_TEST_SUITE_P(
    ClockHelpers, IsoLocalStamp,
    ::testing::Values(
        StampCase{"japan", VirtualTime::utcMs(2026, 12, 22, 20, 30, 5, 400), 9 * 60, 0, "2026-12-23T05:30:05+09:00"},
        StampCase{"utc", VirtualTime::utcMs(2026, 1, 2, 3, 4, 5, 0), 0, 0, "2026-01-02T03:04:05+00:00"},
        StampCase{"westHalfHour", VirtualTime::utcMs(2026, 1, 1, 2, 0, 0, 0), -(3 * 60 + 30), 0,
                  "2025-12-31T22:30:00-03:30"},
        StampCase{"nepal", VirtualTime::utcMs(2026, 6, 1, 0, 0, 0, 0), 5 * 60 + 45, 0, "2026-06-01T05:45:00+05:45"},
        StampCase{"tickBetween", VirtualTime::utcMs(2026, 6, 1, 0, 1, 0, 1), 9 * 60, -2, "2026-06-01T09:00:59+09:00"},
        StampCase{"tickBetweenWest", VirtualTime::utcMs(2026, 6, 1, 0, 0, 59, 999), -5 * 60, 2,
                  "2026-05-31T19:01:00-05:00"}),
    test::RowName());

TEST(TextTables, EmptyUntilFilled) {
  TextTables tables;
  EXPECT_EQ(tables.BaudRate[0], "");
  tables.fill();
  EXPECT_EQ(tables.BaudRate[2], "19200");
  EXPECT_EQ(tables.ModeName[3], "CR");
  EXPECT_EQ(tables.UnitSymbol[3], "Ω");
  EXPECT_EQ(tables.ModelName[1], "3711A");
  EXPECT_EQ(tableEntry(tables.ModeName, 4), nullptr);
  EXPECT_EQ(tableEntry(tables.ModeName, -1), nullptr);
  EXPECT_EQ(*tableEntry(tables.ModeName, 0), "-");
}

TEST(State, StartsAtZeroFalseAndEmpty) {
  State state;
  for (const auto& s : state.Setting) {
    EXPECT_EQ(s.UseModel, 0);
    EXPECT_EQ(s.ControlPC, kFalse);
    EXPECT_EQ(s.TestMode, 0);
  }
  EXPECT_EQ(state.Comm.ComPort, 0);
  EXPECT_EQ(state.Run[Channel{3}].FileName, "");
  EXPECT_EQ(state.SendFrame[25], 0);
  EXPECT_EQ(state.PortBusy, kFalse);
}

}  // namespace
}  // namespace kelvora
