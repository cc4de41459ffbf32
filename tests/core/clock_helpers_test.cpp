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
  EXPECT_EQ(state.PortBusy, kFalse);
}

}  // namespace
}  // namespace kelvora
