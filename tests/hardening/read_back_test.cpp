// Read-backs of pushes against a load that reports exactly one field wrong,
// through the real serial adapter.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/requests.h"
#include "poll_rig.h"
#include "support/case_names.h"
#include "support/com_code_print.h"

namespace kelvora {
namespace {

enum class Push { Settings, Control };

struct OneWrongField {
  const char* name;
  Push push;
  const char* misreport;  // the emulator's field that the reply gets wrong
  bool refused;           // else the push is taken at its first read-back
  friend void PrintTo(const OneWrongField& c, std::ostream* os) { *os << c.name; }
};

class OneWrongFieldTest : public test::PollRig, public ::testing::WithParamInterface<OneWrongField> {
 protected:
  void request(Push push) {
    if (push == Push::Settings)
      requestSettingPush(state_, Channel{0});
    else
      requestControlPush(state_, Channel{0}, true);  // a test start switching the load on
  }
  Flag pending(Push push) { return push == Push::Settings ? run(0).SettingPending : run(0).ControlPending; }
  static int ticksPerTry(Push push) { return push == Push::Settings ? 3 : 2; }

  // The committed reply carries what the push asked for.
  void expectTaken(Push push) {
    const DeviceStatus& st = state_.Status[Channel{0}];
    if (push == Push::Settings) {
      EXPECT_DOUBLE_EQ(st.MaxAmp, 10.0);
      EXPECT_DOUBLE_EQ(st.MaxPower, 100.0);
      EXPECT_EQ(st.TestMode, 1);
      EXPECT_DOUBLE_EQ(st.TestData, 2.0);
    } else {
      EXPECT_EQ(st.PCControl, kTrue);
      EXPECT_EQ(st.LoadOn, kTrue);
    }
  }
};

TEST_P(OneWrongFieldTest, IsRepeatedWithComErr3FromTheFourthTryUntilTheLoadReportsIt) {
  const OneWrongField& c = GetParam();
  // CH1's load misreports; CH2's cooperates and waits its turn.
  startLoads({"--load", std::string("1,misreport=") + c.misreport, "--load", "2"});
  usePcSettings(0);
  switchOn({0, 1});
  test::SentAddresses sent(traffic_);
  request(c.push);
  const std::vector<int> oneTry(static_cast<std::size_t>(ticksPerTry(c.push)), 1);

  const int refusedTries = c.refused ? 5 : 0;
  for (int attempt = 1; attempt <= refusedTries; ++attempt) {
    for (int step = 0; step < ticksPerTry(c.push); ++step) tick();
    // Every frame goes to CH1: CH2 is not polled while the push repeats.
    EXPECT_EQ(sent.take(), oneTry) << attempt;
    EXPECT_EQ(pending(c.push), kTrue) << attempt;
    EXPECT_EQ(run(0).RetryCount, attempt);
    EXPECT_EQ(run(0).ComError, attempt > 3 ? ComCode::Mismatch : ComCode::Ok) << attempt;
    EXPECT_EQ(state_.Status[Channel{0}].pvVolt, 0.0) << attempt;  // refused replies are not committed
  }

  if (c.refused) {
    ASSERT_TRUE(sim_->command("set 1 misreport=none"));
  }
  for (int step = 0; step < ticksPerTry(c.push); ++step) tick();
  EXPECT_EQ(sent.take(), oneTry);
  EXPECT_EQ(pending(c.push), kFalse);
  EXPECT_EQ(run(0).RetryCount, 0);
  EXPECT_EQ(run(0).ComError, ComCode::Ok);
  EXPECT_DOUBLE_EQ(state_.Status[Channel{0}].pvVolt, 12.6);
  if (c.refused) expectTaken(c.push);
  tick();
  EXPECT_EQ(sent.take(), std::vector<int>{2});
}

INSTANTIATE_TEST_SUITE_P(Fields, OneWrongFieldTest,
                         ::testing::Values(OneWrongField{"SettingsCurrentLimit", Push::Settings, "maxamp", true},
                                           OneWrongField{"SettingsPowerLimit", Push::Settings, "maxpower", true},
                                           OneWrongField{"SettingsMode", Push::Settings, "mode", true},
                                           OneWrongField{"SettingsSetpoint", Push::Settings, "setpoint", true},
                                           OneWrongField{"ControlPcWithTheLoadStateRight", Push::Control, "pc", true},
                                           OneWrongField{"ControlLoadStateWithPcRight", Push::Control, "on", true},
                                           // Each read-back looks at its own fields only.
                                           OneWrongField{"SettingsPushIgnoresPc", Push::Settings, "pc", false},
                                           OneWrongField{"ControlPushIgnoresTheSetpoint", Push::Control, "setpoint",
                                                         false}),
                         test::RowName());

}  // namespace
}  // namespace kelvora
