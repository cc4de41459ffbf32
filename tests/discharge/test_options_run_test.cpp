#include "discharge/test_options_run.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/discharge_rig.h"

namespace kelvora::test {
namespace {

// A reading taken at a pulse's current is no end voltage: while the pulse runs
// a cell below its end voltage arms nothing; once it is over the end comes as
// always and is named, before whoever follows the end is told. A new start
// clears the name.
TEST(TestOptionsRunClock, APulsesReadingArmsNoEndAndTheVoltageEndIsNamed) {
  DischargeRig rig;
  TestOptionsRun options(rig.state, rig.time, rig.prompter, rig.folder, rig.control, rig.clock);
  std::vector<EndReason> told;
  rig.control.events().listen([&](const TestTold& t) {
    if (t.event == TestEvent::Ended) told.push_back(rig.state.Run[t.channel].EndCause);
  });
  rig.readyChannel(kCh1, "cell");
  rig.state.Setting[kCh1].EndVolt = 10.5;
  rig.control.subTest_Start(kCh1);
  rig.clock.start();
  rig.state.Pulse[kCh1].Active = true;
  rig.reading(kCh1, 10.2);
  rig.time.runFor(5000);
  EXPECT_TRUE(isTrue(rig.state.Run[kCh1].Testing));
  EXPECT_EQ(rig.state.Run[kCh1].EndCause, EndReason::None);

  rig.state.Pulse[kCh1].Active = false;
  rig.time.runFor(2000);
  EXPECT_FALSE(isTrue(rig.state.Run[kCh1].Testing));
  EXPECT_TRUE(isTrue(rig.state.Run[kCh1].EndReached));
  EXPECT_EQ(rig.state.Run[kCh1].EndCause, EndReason::Voltage);
  EXPECT_EQ(told, std::vector<EndReason>{EndReason::Voltage});

  rig.control.subTest_Start(kCh1);
  EXPECT_EQ(rig.state.Run[kCh1].EndCause, EndReason::None);
}

}  // namespace
}  // namespace kelvora::test
