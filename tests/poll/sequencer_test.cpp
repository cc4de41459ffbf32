#include "poll/sequencer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "poll_fixture.h"
#include "support/case_names.h"
#include "support/com_code_print.h"

namespace kelvora {
namespace {

// CH1 on, polled every tick.
class SequencerTest : public PollFixture {
 protected:
  SequencerTest() { switchOn({0}); }
};

TEST_F(SequencerTest, SettingsThenControlPushWithACooperatingLoad) {
  requestSettingPush(state, Channel{0});
  requestControlPush(state, Channel{0}, true);
  struct Step {
    int command;
    Flag settingPending, controlPending;
  };
  for (const Step& step :
       {Step{kControl, kTrue, kTrue}, Step{kSetting, kTrue, kTrue}, Step{kStatus, kFalse, kTrue},
        Step{kControl, kFalse, kTrue}, Step{kStatus, kFalse, kFalse}, Step{kStatus, kFalse, kFalse}}) {
    ticks(1);
    EXPECT_EQ(commandsOf(takeFrames()), std::vector<int>{step.command});
    EXPECT_EQ(run(0).SettingPending, step.settingPending);
    EXPECT_EQ(run(0).ControlPending, step.controlPending);
  }
  EXPECT_EQ(loadOf(0).maxAmp, 30000);
  EXPECT_EQ(loadOf(0).maxPower, 1500);
  EXPECT_EQ(loadOf(0).ccData, 5000);
  EXPECT_EQ(state.Status[Channel{0}].MaxAmp, 30.0);
  EXPECT_EQ(state.Status[Channel{0}].TestData, 5.0);
  EXPECT_EQ(state.Status[Channel{0}].PCControl, kTrue);
  EXPECT_EQ(state.Status[Channel{0}].LoadOn, kTrue);
  EXPECT_EQ(state.SeqStep, kStepStart);
}

// The load takes no settings and reports its load switch the wrong way round, so
// it reports none of the staged settings and the load off while it is on.
struct ReadBackCase {
  std::string name;
  bool settingsPush;  // else a control push switching the load on
  Flag controlPC;
  bool accepted;
  friend void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }
};

class ReadBackTest : public SequencerTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(ReadBackTest, PcPushMustMatchWhileLocalPushIsTakenAsItComes) {
  const ReadBackCase& c = GetParam();
  setting(0).ControlPC = c.controlPC;
  loadOf(0).faults.ignoreSettings = true;
  loadOf(0).faults.misreport = loadsim::Misreport::LoadOn;
  loadOf(0).battery.fullVolt = 11.5;
  int taken = 0;
  poll.setSettingsTaken([&](Channel ch) { taken += ch == Channel{0} ? 1 : 100; });
  int told = 0;
  poll.setReadingStored([&](Channel ch) { told += ch == Channel{0} ? 1 : 100; });
  c.settingsPush ? requestSettingPush(state, Channel{0}) : requestControlPush(state, Channel{0}, true);
  ticks(c.settingsPush ? 3 : 2);
  const Flag pending = c.settingsPush ? run(0).SettingPending : run(0).ControlPending;
  EXPECT_EQ(pending, c.accepted ? kFalse : kTrue);
  EXPECT_EQ(taken, c.accepted && c.settingsPush ? 1 : 0);  // a settings push the load took is told once
  EXPECT_EQ(run(0).RetryCount, c.accepted ? 0 : 1);
  EXPECT_EQ(state.Status[Channel{0}].pvVolt, c.accepted ? 11.5 : 0.0);
  // A read-back that failed stores no reading, and the test is told none.
  EXPECT_EQ(told, c.accepted ? 1 : 0);
  EXPECT_EQ(state.SeqStep, kStepStart);
}

INSTANTIATE_TEST_SUITE_P(ReadBack, ReadBackTest,
                         ::testing::Values(ReadBackCase{"SettingsPcMismatch", true, kTrue, false},
                                           ReadBackCase{"SettingsLocal", true, kFalse, true},
                                           ReadBackCase{"SettingsFlagHoldingOneIsNotPc", true, Flag{1}, true},
                                           ReadBackCase{"ControlPcLoadStillOff", false, kTrue, false},
                                           ReadBackCase{"ControlLocal", false, kFalse, true}),
                         test::RowName());

TEST_F(SequencerTest, MismatchRepeatsWithoutEndTakingEveryTick) {
  chkUse.setValue(Channel{1}, 1);
  loadOf(0).faults.ignoreSettings = true;
  requestSettingPush(state, Channel{0});
  for (int attempt = 1; attempt <= 5; ++attempt) {
    ticks(3);
    EXPECT_EQ(takeFrames(), (Frames{{0, kControl}, {0, kSetting}, {0, kStatus}})) << attempt;
    EXPECT_EQ(run(0).RetryCount, attempt);
    EXPECT_EQ(run(0).ComError, attempt >= 4 ? ComCode::Mismatch : ComCode::Ok) << attempt;
    EXPECT_EQ(run(0).SettingPending, kTrue);
  }
  EXPECT_EQ(state.Status[Channel{0}].pvVolt, 0.0);
  loadOf(0).faults.ignoreSettings = false;
  ticks(4);
  EXPECT_EQ(takeFrames(), (Frames{{0, kControl}, {0, kSetting}, {0, kStatus}, {1, kStatus}}));
  EXPECT_EQ(run(0).ComError, ComCode::Ok);
}

TEST_F(SequencerTest, StagedValuesBeyondTheFieldsAreComparedAsClamped) {
  setting(0).MaxAmp = 70;    // 70000 mA does not fit the field
  setting(0).TestData = -1;  // nor does a negative setpoint
  requestSettingPush(state, Channel{0});
  ticks(3);
  EXPECT_EQ(loadOf(0).maxAmp, 65535);
  EXPECT_EQ(loadOf(0).ccData, 0);
  EXPECT_EQ(run(0).SettingPending, kFalse);
  EXPECT_EQ(run(0).RetryCount, 0);
}

struct TransportCase {
  bool failOpen;  // else the load is silent
  ComCode code;
};

TEST_F(SequencerTest, FailingPollsSetTheCodeFromTheFourthAndOneGoodReplyClearsIt) {
  for (const TransportCase& c : {TransportCase{false, ComCode::NoReply}, TransportCase{true, ComCode::PortFailed}}) {
    // A port that went away: the adapter closed it, and it cannot be opened again.
    if (c.failOpen && serial.isOpen()) serial.close();
    serial.failOpen = c.failOpen;
    loadOf(0).faults.silent = !c.failOpen;
    for (int poll = 1; poll <= 5; ++poll) {
      ticks(1);
      EXPECT_EQ(run(0).ComError, poll >= 4 ? c.code : ComCode::Ok) << c.code << " poll " << poll;
    }
    EXPECT_EQ(run(0).RetryCount, 5);
    serial.failOpen = false;
    loadOf(0).faults.silent = false;
    ticks(1);
    EXPECT_EQ(run(0).RetryCount, 0);
    EXPECT_EQ(run(0).ComError, ComCode::Ok);
    EXPECT_EQ(state.Status[Channel{0}].pvVolt, 12.6);
    state.Status[Channel{0}].pvVolt = 0;
  }
}

// A push given up is no push the load took.
TEST_F(SequencerTest, PushIsGivenUpWhenTimedOutReadsBringTheCountAboveThree) {
  int taken = 0;
  poll.setSettingsTaken([&](Channel) { ++taken; });
  struct Case {
    int failedPollsBefore;
    int attempts;  // read-backs until the push is given up
  };
  for (const Case& c : {Case{0, 4}, Case{3, 1}}) {
    run(0).RetryCount = 0;
    run(0).ComError = ComCode::Ok;
    loadOf(0).faults.silent = true;
    ticks(c.failedPollsBefore);
    EXPECT_EQ(run(0).ComError, ComCode::Ok);
    requestSettingPush(state, Channel{0});
    for (int attempt = 1; attempt <= c.attempts; ++attempt) {
      EXPECT_EQ(run(0).SettingPending, kTrue) << attempt;
      ticks(3);
    }
    EXPECT_EQ(run(0).SettingPending, kFalse) << c.failedPollsBefore;
    EXPECT_EQ(run(0).ComError, ComCode::NoReply);
    EXPECT_EQ(run(0).RetryCount, 4);
    takeFrames();
    ticks(1);
    EXPECT_EQ(takeFrames(), (Frames{{0, kStatus}}));  // back to plain polls
  }
  EXPECT_EQ(taken, 0);
}

TEST_F(SequencerTest, LeftOverStepTwoAtTheStartOfAControlPushSendsNothingThatTick) {
  state.SeqStep = kStepSettingsSent;
  requestControlPush(state, Channel{0}, true);
  ticks(1);
  EXPECT_TRUE(takeFrames().empty());
  EXPECT_EQ(state.SeqStep, kStepStart);
  ticks(2);
  EXPECT_EQ(takeFrames(), (Frames{{0, kControl}, {0, kStatus}}));
  EXPECT_EQ(run(0).ControlPending, kFalse);
}

// SeqStep is one value for the whole program, so a push can begin at whatever step
// another channel's push left behind. The load has taken nothing yet, so a read-back
// under PC control does not match.
enum class Branch { Poll, Settings, Control };
constexpr std::int16_t kNoRead = -99;

struct EntryStepCase {
  std::string name;
  Branch branch;
  Flag controlPC;
  std::int16_t entry;
  Frames sent;          // this tick
  std::int16_t during;  // SeqStep while the status read waits, kNoRead without one
  std::int16_t after;
  Flag pendingAfter;
  Frames next;  // the tick after
  friend void PrintTo(const EntryStepCase& c, std::ostream* os) { *os << c.name; }
};

class EntryStepTest : public SequencerTest, public ::testing::WithParamInterface<EntryStepCase> {};

TEST_P(EntryStepTest, EachBranchGoesOnFromTheStepItFinds) {
  const EntryStepCase& c = GetParam();
  setting(0).ControlPC = c.controlPC;
  state.SeqStep = c.entry;
  if (c.branch == Branch::Settings) requestSettingPush(state, Channel{0});
  if (c.branch == Branch::Control) requestControlPush(state, Channel{0}, true);
  std::int16_t during = kNoRead;
  duringNextRead = [&] { during = state.SeqStep; };
  ticks(1);
  EXPECT_EQ(takeFrames(), c.sent);
  EXPECT_EQ(during, c.during);
  EXPECT_EQ(state.SeqStep, c.after);
  const Flag pending = c.branch == Branch::Settings ? run(0).SettingPending : run(0).ControlPending;
  EXPECT_EQ(pending, c.pendingAfter);
  duringNextRead = nullptr;
  ticks(1);
  EXPECT_EQ(takeFrames(), c.next);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EntrySteps, EntryStepTest,
    ::testing::Values(
        EntryStepCase{"SettingsAt0", Branch::Settings, kTrue, kStepStart, {{0, kControl}}, kNoRead, kStepControlSent,
                      kTrue, {{0, kSetting}}},
        EntryStepCase{"SettingsAt1SendsNoControlFirst", Branch::Settings, kTrue, kStepControlSent, {{0, kSetting}},
                      kNoRead, kStepSettingsSent, kTrue, {{0, kStatus}}},
        EntryStepCase{"SettingsAt2ReadsBackAtOnce", Branch::Settings, kTrue, kStepSettingsSent, {{0, kStatus}},
                      kStepSettingsSent, kStepStart, kTrue, {{0, kControl}}},
        EntryStepCase{"SettingsAt2LocalCountsAsDone", Branch::Settings, kFalse, kStepSettingsSent, {{0, kStatus}},
                      kStepSettingsSent, kStepStart, kFalse, {{0, kStatus}}},
        EntryStepCase{"SettingsAt3SendsNothing", Branch::Settings, kTrue, 3, {}, kNoRead, kStepStart, kTrue,
                      {{0, kControl}}},
        EntryStepCase{"SettingsAtMinus1SendsNothing", Branch::Settings, kTrue, -1, {}, kNoRead, kStepStart, kTrue,
                      {{0, kControl}}},
        EntryStepCase{"ControlAt0", Branch::Control, kTrue, kStepStart, {{0, kControl}}, kNoRead, kStepControlSent,
                      kTrue, {{0, kStatus}}},
        EntryStepCase{"ControlAt1ReadsBackAtOnce", Branch::Control, kTrue, kStepControlSent, {{0, kStatus}},
                      kStepControlSent, kStepStart, kTrue, {{0, kControl}}},
        EntryStepCase{"ControlAt1LocalCountsAsDone", Branch::Control, kFalse, kStepControlSent, {{0, kStatus}},
                      kStepControlSent, kStepStart, kFalse, {{0, kStatus}}},
        EntryStepCase{"ControlAtMinus1SendsNothing", Branch::Control, kTrue, -1, {}, kNoRead, kStepStart, kTrue,
                      {{0, kControl}}},
        EntryStepCase{"PollClearsTheStepBeforeItsRead", Branch::Poll, kTrue, kStepSettingsSent, {{0, kStatus}},
                      kStepStart, kStepStart, kFalse, {{0, kStatus}}}),
    test::RowName());
// clang-format on

TEST_F(SequencerTest, RetryCountStopsAtTheTopOfItsRangeAndPollingGoesOn) {
  run(0).RetryCount = std::numeric_limits<std::int16_t>::max();
  loadOf(0).faults.silent = true;
  ticks(2);
  EXPECT_EQ(run(0).RetryCount, std::numeric_limits<std::int16_t>::max());
  EXPECT_EQ(run(0).ComError, ComCode::NoReply);
  EXPECT_EQ(takeFrames(), (Frames{{0, kStatus}, {0, kStatus}}));
}

// A request made while the read-back of an earlier push waits for its reply is
// not cleared by that read-back; everything else the read-back does still happens.
// Told as taken only once the load took the newer values too.
TEST_F(SequencerTest, SettingsAppliedDuringTheReadBackStayPending) {
  std::vector<double> taken;
  poll.setSettingsTaken([&](Channel ch) { taken.push_back(state.Status[ch].MaxAmp); });
  requestSettingPush(state, Channel{0});
  ticks(2);
  duringNextRead = [this] {
    setting(0).MaxAmp = 12;
    requestSettingPush(state, Channel{0});
  };
  ticks(1);
  EXPECT_EQ(run(0).SettingPending, kTrue);
  EXPECT_EQ(run(0).RetryCount, 0);
  EXPECT_EQ(state.Status[Channel{0}].MaxAmp, 30.0);  // the reply was still committed
  EXPECT_TRUE(taken.empty());
  ticks(3);
  EXPECT_EQ(loadOf(0).maxAmp, 12000);
  EXPECT_EQ(run(0).SettingPending, kFalse);
  EXPECT_EQ(taken, std::vector<double>{12.0});
}

TEST_F(SequencerTest, TestEndedDuringTheReadBackOfItsStartSwitchesTheLoadOffAfterwards) {
  requestControlPush(state, Channel{0}, true);
  ticks(1);
  duringNextRead = [this] { requestControlPush(state, Channel{0}, false); };
  ticks(1);
  EXPECT_TRUE(loadOf(0).loadOn);
  EXPECT_EQ(run(0).ControlPending, kTrue);
  ticks(2);
  EXPECT_FALSE(loadOf(0).loadOn);
  EXPECT_EQ(run(0).ControlPending, kFalse);
  EXPECT_EQ(state.Status[Channel{0}].LoadOn, kFalse);
}

TEST_F(SequencerTest, RequestDuringAReadBackThatGivesUpStaysPending) {
  run(0).RetryCount = 3;
  loadOf(0).faults.silent = true;
  requestControlPush(state, Channel{0}, true);
  ticks(1);
  duringNextRead = [this] { requestControlPush(state, Channel{0}, false); };
  ticks(1);
  EXPECT_EQ(run(0).ComError, ComCode::NoReply);
  EXPECT_EQ(run(0).ControlPending, kTrue);
}

// A Local push is taken whatever the load reports, so a request made between its
// first frame and its read-back is kept apart by the request count alone: the
// newer values must still reach the load. The push may also enter at its settings
// frame, because another channel's push left the step there: that frame is then
// its first.
struct LocalPushCase {
  const char* name;
  std::int16_t entryStep;
  Frames framesBeforeApply;  // the old limit goes out with the last of them
  friend void PrintTo(const LocalPushCase& c, std::ostream* os) { *os << c.name; }
};
class LocalPushTest : public SequencerTest, public ::testing::WithParamInterface<LocalPushCase> {};

TEST_P(LocalPushTest, SettingsAppliedBeforeTheReadBackStillReachTheLoad) {
  const LocalPushCase& c = GetParam();
  setting(0).ControlPC = kFalse;
  state.SeqStep = c.entryStep;
  std::vector<double> taken;
  poll.setSettingsTaken([&](Channel ch) { taken.push_back(state.Status[ch].MaxAmp); });
  requestSettingPush(state, Channel{0});
  ticks(static_cast<int>(c.framesBeforeApply.size()));
  EXPECT_EQ(takeFrames(), c.framesBeforeApply);
  setting(0).MaxAmp = 12;
  requestSettingPush(state, Channel{0});
  ticks(1);  // read-back
  EXPECT_EQ(loadOf(0).maxAmp, 30000);
  EXPECT_EQ(run(0).SettingPending, kTrue);
  EXPECT_TRUE(taken.empty());
  ticks(3);
  EXPECT_EQ(loadOf(0).maxAmp, 12000);
  EXPECT_EQ(run(0).SettingPending, kFalse);
  EXPECT_EQ(taken, std::vector<double>{12.0});
}

INSTANTIATE_TEST_SUITE_P(
    EntrySteps, LocalPushTest,
    ::testing::Values(LocalPushCase{"FromItsControlFrame", kStepStart, {{0, kControl}, {0, kSetting}}},
                      LocalPushCase{"FromItsSettingsFrame", kStepControlSent, {{0, kSetting}}}),
    test::RowName());

// The codes are what the sample files' alarm column and the report rely on, so
// they are pinned as numbers here, not through the constants that make them.
TEST_F(SequencerTest, CommunicationCodesAreOneTwoAndThree) {
  struct Case {
    const char* what;
    std::function<void()> fault;
    std::int16_t code;
  };
  const Case cases[] = {
      {"port unusable", [this] { serial.failOpen = true; }, 1},
      {"no reply", [this] { loadOf(0).faults.silent = true; }, 2},
      {"read-back refused",
       [this] {
         loadOf(0).faults.ignoreSettings = true;
         requestSettingPush(state, Channel{0});
       },
       3},
  };
  for (const Case& c : cases) {
    c.fault();
    for (int i = 0; i < 12 && run(0).ComError == ComCode::Ok; ++i) ticks(1);
    EXPECT_EQ(alarmCode(run(0).ComError), c.code) << c.what;
    run(0).ComError = ComCode::Ok;
    run(0).RetryCount = 0;
    run(0).SettingPending = kFalse;
    loadOf(0).faults.silent = false;
    loadOf(0).faults.ignoreSettings = false;
    serial.failOpen = false;
  }
}

}  // namespace
}  // namespace kelvora
