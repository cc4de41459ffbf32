// The fake timers follow the desktop-timer rules the domain relies on; the Qt
// adapter is held to the same rules in the platform tests.
#include "support/virtual_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvora::test {
namespace {

TEST(VirtualTimer, IntervalZeroNeverTicks) {
  VirtualTime time;
  auto t = time.makeTimer();
  t->setInterval(0);
  t->setEnabled(true);
  time.runFor(10000);
  EXPECT_EQ(t->fired(), 0);
}

TEST(VirtualTimer, EnablingAnEnabledTimerKeepsItsCountdown) {
  VirtualTime time;
  auto t = time.makeTimer();
  t->setInterval(1000);
  t->setEnabled(true);
  time.runFor(600);
  t->setEnabled(true);
  time.runFor(400);
  EXPECT_EQ(t->fired(), 1);
}

TEST(VirtualTimer, ChangingTheIntervalRestartsTheCountdown) {
  VirtualTime time;
  auto t = time.makeTimer();
  t->setInterval(1000);
  t->setEnabled(true);
  time.runFor(600);
  t->setInterval(1000);
  time.runFor(600);
  EXPECT_EQ(t->fired(), 0);
  time.runFor(400);
  EXPECT_EQ(t->fired(), 1);
}

TEST(VirtualTimer, HandlerThatPumpsIsNotEnteredAgain) {
  VirtualTime time;
  auto t = time.makeTimer();
  int depth = 0, maxDepth = 0;
  t->setInterval(100);
  t->setHandler([&] {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    const std::int64_t until = time.steadyMs() + 500;
    while (time.steadyMs() < until) time.pumpOnce(until);
    --depth;
  });
  t->setEnabled(true);
  time.runFor(2000);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_GE(t->fired(), 3);
}

TEST(VirtualTimer, HandlerThatOutlastsItsPeriodGetsTheNextTickAtOnce) {
  VirtualTime time;
  auto t = time.makeTimer();
  std::vector<std::int64_t> ticks;
  t->setInterval(100);
  t->setHandler([&] {
    ticks.push_back(time.steadyMs());
    if (ticks.size() == 1) time.spend(250);
  });
  t->setEnabled(true);
  time.runFor(560);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 350, 450, 550}));
}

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
