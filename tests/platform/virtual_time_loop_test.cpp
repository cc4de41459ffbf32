// VirtualTime's event loop, the fake of the platform's; the timer rules that its
// virtual timers share with the Qt adapter are one contract in timer_rules_test.
#include "support/virtual_time.h"

#include <gtest/gtest.h>

namespace kelvora::test {
namespace {

TEST(VirtualTime, LoopSleepsToTheNextEventAndStopsWhereAsked) {
  VirtualTime time;
  std::int64_t ranAt = -1;
  time.at(700, [&] { ranAt = time.steadyMs(); });
  time.runUntil(500);
  EXPECT_EQ(time.steadyMs(), 500);
  EXPECT_EQ(ranAt, -1);
  EXPECT_TRUE(time.runUntilTrue([&] { return ranAt >= 0; }));
  EXPECT_EQ(ranAt, 700);
  EXPECT_EQ(time.steadyMs(), 700);
  EXPECT_EQ(time.turns(), 2);  // one jump to 500, one to the event
  // Nothing left to run: gives up at the limit.
  EXPECT_FALSE(time.runUntilTrue([] { return false; }, 1000));
  EXPECT_EQ(time.steadyMs(), 1700);
}

}  // namespace
}  // namespace kelvora::test
