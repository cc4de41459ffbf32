#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "discharge/test_options_run.h"
#include "support/case_names.h"
#include "support/discharge_rig.h"

namespace kelvora::test {
namespace {

// Which look at the load's time reaches the end: a reading stored between two
// clock steps, or a clock step with no reading at its moment.
enum class SeenBy { Reading, ClockStep };

struct TimeEndCase {
  const char* name;
  std::int32_t resumedAtSec;  // the elapsed column a resumed test's file ends on; -1 for a new test
  std::int32_t endSec;
  SeenBy seenBy;
  friend std::ostream& operator<<(std::ostream& os, const TimeEndCase& c) { return os << c.name; }
};

class TimeEndMoment : public ::testing::TestWithParam<TimeEndCase> {
 protected:
  void readingWithLoad(bool on) {
    rig.state.Status[kCh1].LoadOn = toFlag(on);
    rig.reading(kCh1, 12.0);
    options.onReadingStored(kCh1);
  }
  bool testing() const { return isTrue(rig.state.Run[kCh1].Testing); }

  DischargeRig rig;
  TestOptionsRun options{rig.state, rig.time, rig.prompter, rig.folder, rig.control, rig.clock};
};

// The time end falls on the very millisecond the load has had its time on the
// steady clock, counted from the first reading that shows it on (one showing
// it off before counts nothing), plus what a resumed test's file held: not a
// millisecond before, and at the first look from that moment on.
TEST_P(TimeEndMoment, FallsWhenTheLoadHasHadItsTimeToTheMillisecond) {
  const TimeEndCase& c = GetParam();
  rig.readyChannel(kCh1, "timed");
  rig.state.Options[kCh1].EndTimeSec = c.endSec;
  const bool resumed = c.resumedAtSec >= 0;
  if (resumed) {
    rig.control.resumeTest(kCh1, "timed", c.resumedAtSec, true);
  } else {
    rig.control.subTest_Start(kCh1);
  }
  rig.clock.start();
  // Two clock steps on, the load not on yet; the count starts on a step's
  // moment or between two.
  rig.time.runFor(2 * DischargeClock::kTickMs - 250);
  readingWithLoad(false);
  rig.time.runFor(250);
  if (c.seenBy == SeenBy::Reading) {
    readingWithLoad(false);
    rig.time.runFor(100);
  }
  readingWithLoad(true);
  const std::int64_t loadMs = std::int64_t{c.endSec - (resumed ? c.resumedAtSec : 0)} * 1000;

  rig.time.runFor(loadMs - 1);
  if (c.seenBy == SeenBy::Reading) readingWithLoad(true);
  ASSERT_TRUE(testing()) << "ended before the load had its time";
  rig.time.runFor(1);
  if (c.seenBy == SeenBy::Reading) readingWithLoad(true);
  EXPECT_FALSE(testing()) << "not ended when the load had its time";
  EXPECT_EQ(rig.state.Run[kCh1].EndCause, EndReason::Time);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, TimeEndMoment, ::testing::Values(
    TimeEndCase{"new test seen by a reading", -1, 75, SeenBy::Reading},
    TimeEndCase{"new test seen by a clock step", -1, 75, SeenBy::ClockStep},
    TimeEndCase{"resumed test seen by a reading", 40, 75, SeenBy::Reading},
    TimeEndCase{"resumed test seen by a clock step", 40, 75, SeenBy::ClockStep}),
    RowName());
// clang-format on

}  // namespace
}  // namespace kelvora::test
