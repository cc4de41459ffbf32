// The virtual pump; the timer rules that the virtual timers share with the Qt
// adapter are one contract in the platform tests (timer_rules_test).
#include "support/virtual_time.h"

#include <gtest/gtest.h>

namespace kelvora::test {
namespace {

TEST(VirtualTime, PumpSleepsToTheDeadlineWhenNothingIsDue) {
  VirtualTime time;
  time.pumpOnce(500);
  EXPECT_EQ(time.steadyMs(), 500);
  bool ran = false;
  time.at(700, [&] { ran = true; });
  time.pumpOnce(10000);
  EXPECT_TRUE(ran);
  EXPECT_EQ(time.steadyMs(), 700);
}

}  // namespace
}  // namespace kelvora::test
