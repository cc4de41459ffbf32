#include "poll/poll_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "poll_fixture.h"
#include "support/case_names.h"
#include "support/com_code_print.h"

namespace kelvora {
namespace {

struct RotationCase {
  std::string name;
  std::vector<int> on;
  int ticks;
  std::vector<int> served;
  friend void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }
};

class RotationTest : public PollFixture, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, ChannelsThatAreOnTakeTurnsOnePerTick) {
  const RotationCase& c = GetParam();
  prompter.answer(true);
  for (int ch : c.on) chkUse.setValue(Channel{ch}, 1);
  ticks(c.ticks);
  EXPECT_EQ(channelsOf(takeFrames()), c.served);
}

INSTANTIATE_TEST_SUITE_P(Rotation, RotationTest,
                         ::testing::Values(RotationCase{"Ch2AndCh4", {1, 3}, 6, {1, 3, 1, 3, 1, 3}},
                                           RotationCase{"OnlyCh4", {3}, 3, {3, 3, 3}},
                                           RotationCase{"AllFour", {0, 1, 2, 3}, 5, {0, 1, 2, 3, 0}}),
                         test::RowName());

class PollSchedulerTest : public PollFixture {};

TEST_F(PollSchedulerTest, RequestsGoFirstThenTheRotationGoesOnAfterThatChannel) {
  switchOn({0, 1, 2});
  ticks(1);
  requestSettingPush(state, Channel{2});
  ticks(5);
  EXPECT_EQ(takeFrames(),
            (Frames{{0, kStatus}, {2, kControl}, {2, kSetting}, {2, kStatus}, {0, kStatus}, {1, kStatus}}));
  EXPECT_EQ(run(2).SettingPending, kFalse);
}

// While pulses run, every second tick serves the next pulsing channel and the
// others the rotation's next channel that does not pulse; a channel whose
// communication is off neither pulses nor takes a turn.
struct PulseTurnCase {
  std::string name;
  std::vector<int> on;
  std::vector<int> pulsing;
  int ticks;
  std::vector<int> served;
  friend void PrintTo(const PulseTurnCase& c, std::ostream* os) { *os << c.name; }
};

class PulseTurnTest : public PollFixture, public ::testing::WithParamInterface<PulseTurnCase> {};

TEST_P(PulseTurnTest, PulsesTakeEverySecondTickAndTheOthersTheRest) {
  const PulseTurnCase& c = GetParam();
  for (int ch : c.pulsing) state.Pulse[Channel{ch}].Active = true;
  prompter.answer(true);
  for (int ch : c.on) chkUse.setValue(Channel{ch}, 1);
  ticks(c.ticks);
  EXPECT_EQ(channelsOf(takeFrames()), c.served);
}

INSTANTIATE_TEST_SUITE_P(
    PulseTurns, PulseTurnTest,
    ::testing::Values(PulseTurnCase{"OneOfFour", {0, 1, 2, 3}, {0}, 8, {0, 1, 0, 2, 0, 3, 0, 1}},
                      PulseTurnCase{"OneOfTwo", {0, 2}, {2}, 4, {2, 0, 2, 0}},
                      PulseTurnCase{"TwoOfFour", {0, 1, 2, 3}, {1, 3}, 8, {1, 0, 3, 2, 1, 0, 3, 2}},
                      PulseTurnCase{"EveryChannelPulses", {1, 3}, {1, 3}, 4, {1, 3, 1, 3}},
                      PulseTurnCase{"OneWhoseCommunicationIsOff", {0, 1, 2}, {1, 3}, 6, {1, 0, 1, 2, 1, 0}}),
    test::RowName());

// Pushes go first, also while a channel pulses; once no pulse runs, the
// rotation goes on where the pulses found it. Every stored reply is told with
// its channel, a read-back's once its push has been taken.
TEST_F(PollSchedulerTest, PushesGoFirstAndTheRotationGoesOnWhereThePulsesFoundIt) {
  std::vector<int> stored;
  std::vector<bool> pendingWhenTold;
  poll.setReadingStored([&](Channel ch) {
    stored.push_back(ch.index());
    pendingWhenTold.push_back(!isFalse(state.Run[ch].SettingPending));
  });
  switchOn({0, 1, 2});
  ticks(1);
  state.Pulse[Channel{2}].Active = true;
  ticks(4);
  requestSettingPush(state, Channel{1});
  ticks(4);
  state.Pulse[Channel{2}].Active = false;
  ticks(3);
  EXPECT_EQ(takeFrames(), (Frames{{0, kStatus},
                                  {2, kStatus},
                                  {1, kStatus},
                                  {2, kStatus},
                                  {0, kStatus},
                                  {1, kControl},
                                  {1, kSetting},
                                  {1, kStatus},
                                  {2, kStatus},
                                  {1, kStatus},
                                  {2, kStatus},
                                  {0, kStatus}}));
  EXPECT_EQ(stored, (std::vector<int>{0, 2, 1, 2, 0, 1, 2, 1, 2, 0}));
  EXPECT_EQ(pendingWhenTold, std::vector<bool>(10, false));
}

TEST_F(PollSchedulerTest, LowerChannelsRequestIsServedFirst) {
  switchOn({0, 1, 2, 3});
  requestControlPush(state, Channel{2}, true);
  requestControlPush(state, Channel{1}, true);
  ticks(5);
  EXPECT_EQ(takeFrames(), (Frames{{1, kControl}, {1, kStatus}, {2, kControl}, {2, kStatus}, {3, kStatus}}));
  EXPECT_TRUE(loadOf(1).loadOn);
  EXPECT_TRUE(loadOf(2).loadOn);
}

TEST_F(PollSchedulerTest, LowerChannelsPushTakesOverTheStepAndTheInterruptedOneStartsAgain) {
  switchOn({0, 2});
  requestSettingPush(state, Channel{2});
  ticks(1);
  requestSettingPush(state, Channel{0});
  ticks(5);
  EXPECT_EQ(takeFrames(),
            (Frames{{2, kControl}, {0, kSetting}, {0, kStatus}, {2, kControl}, {2, kSetting}, {2, kStatus}}));
  EXPECT_EQ(run(0).SettingPending, kFalse);
  EXPECT_EQ(run(2).SettingPending, kFalse);
  EXPECT_EQ(loadOf(0).controlFrames, 0);
}

TEST_F(PollSchedulerTest, RequestOnAChannelThatIsOffWaitsUntilItIsSwitchedOn) {
  switchOn({0});
  requestSettingPush(state, Channel{1});
  ticks(2);
  EXPECT_EQ(channelsOf(takeFrames()), (std::vector<int>{0, 0}));
  EXPECT_EQ(run(1).SettingPending, kTrue);
  chkUse.setValue(Channel{1}, 1);
  ticks(3);
  EXPECT_EQ(takeFrames(), (Frames{{1, kControl}, {1, kSetting}, {1, kStatus}}));
  EXPECT_EQ(prompter.boxes.size(), 1u);
}

TEST_F(PollSchedulerTest, UncheckingDiscardsRequestsAndKeepsErrorCounts) {
  switchOn({0, 1});
  requestSettingPush(state, Channel{1});
  requestControlPush(state, Channel{1}, true);
  run(1).EndReached = kTrue;
  run(1).RetryCount = 5;
  run(1).ComError = ComCode::NoReply;
  chkUse.setValue(Channel{1}, 0);
  EXPECT_EQ(setting(1).UseCom, kFalse);
  EXPECT_EQ(run(1).SettingPending, kFalse);
  EXPECT_EQ(run(1).ControlPending, kFalse);
  EXPECT_EQ(run(1).EndReached, kFalse);
  EXPECT_EQ(run(1).RetryCount, 5);
  EXPECT_EQ(run(1).ComError, ComCode::NoReply);
  ticks(3);
  EXPECT_EQ(channelsOf(takeFrames()), (std::vector<int>{0, 0, 0}));
}

TEST_F(PollSchedulerTest, FirstChannelAsksOnceConfiguresThePortAndStartsTheTimer) {
  prompter.answer(true);
  chkUse.setValue(Channel{0}, 1);
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_TRUE(prompter.boxes[0].question);
  EXPECT_EQ(prompter.boxes[0].text, "''通信を開始しますか？ ''");
  EXPECT_EQ(prompter.boxes[0].caption, "確認画面");
  ASSERT_EQ(serial.configureCalls.size(), 1u);
  EXPECT_EQ(serial.configureCalls[0].port, 1);
  EXPECT_EQ(serial.configureCalls[0].text, "9600,n,8,1");
  EXPECT_EQ(serial.opens, 0);
  EXPECT_TRUE(tmrCom->enabled());
  EXPECT_EQ(tmrCom->interval(), kComTime);

  chkUse.setValue(Channel{2}, 1);  // joins without a question or a new port setup
  EXPECT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(serial.configureCalls.size(), 1u);
  ticks(2);
  EXPECT_EQ(channelsOf(takeFrames()), (std::vector<int>{0, 2}));

  chkUse.setValue(Channel{0}, 0);
  EXPECT_TRUE(tmrCom->enabled());
  ticks(2);
  EXPECT_EQ(channelsOf(takeFrames()), (std::vector<int>{2, 2}));
  chkUse.setValue(Channel{2}, 0);
  EXPECT_FALSE(tmrCom->enabled());
}

TEST_F(PollSchedulerTest, AnsweringNoUnchecksTheBoxAndLeavesTheTimerOff) {
  requestSettingPush(state, Channel{0});
  prompter.answer(false);
  chkUse.setValue(Channel{0}, 1);
  EXPECT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(chkUse.value(Channel{0}), 0);
  EXPECT_EQ(setting(0).UseCom, kFalse);
  EXPECT_EQ(run(0).SettingPending, kFalse);
  EXPECT_FALSE(tmrCom->enabled());
  EXPECT_TRUE(serial.configureCalls.empty());
  time.runFor(10 * kComTime);
  EXPECT_TRUE(takeFrames().empty());
}

TEST_F(PollSchedulerTest, ComTimeOutsideTheSettingsRange) {
  struct Case {
    std::int32_t comTime;
    std::int32_t interval;
  };
  for (const Case& c : {Case{250, 250}, Case{65535, 65535}, Case{70000, 65535}, Case{0, 0}, Case{-5, 0}}) {
    state.Comm.ComTime = c.comTime;
    switchOn({0});
    EXPECT_EQ(tmrCom->interval(), c.interval) << c.comTime;
    const int before = tmrCom->fired();
    time.runFor(70000);
    EXPECT_EQ(tmrCom->fired() > before, c.interval > 0) << c.comTime;
    chkUse.setValue(Channel{0}, 0);
  }
}

TEST_F(PollSchedulerTest, TickDuringAStatusWaitReturnsAtOnce) {
  switchOn({0, 1});
  duringNextRead = [this] {
    requestSettingPush(state, Channel{1});
    poll.onTick();
  };
  ticks(1);
  EXPECT_EQ(takeFrames(), (Frames{{0, kStatus}}));
  EXPECT_EQ(state.SeqStep, kStepStart);
  EXPECT_EQ(state.TickBusy, kFalse);
  ticks(1);
  EXPECT_EQ(takeFrames(), (Frames{{1, kControl}}));
}

TEST_F(PollSchedulerTest, LastChannelOffDuringATickStopsTheTimerAndTheStepFinishes) {
  switchOn({0, 1});
  duringNextRead = [this] {
    chkUse.setValue(Channel{0}, 0);
    chkUse.setValue(Channel{1}, 0);
  };
  ticks(1);
  EXPECT_FALSE(tmrCom->enabled());
  EXPECT_EQ(state.TickBusy, kFalse);
  EXPECT_EQ(state.Status[Channel{0}].pvVolt, 12.6);
  EXPECT_EQ(state.ComChannel, 1);
  // The port the step held is let go once the step is over.
  EXPECT_FALSE(serial.isOpen());
}

// The port stays open from poll to poll and is let go when the last channel's
// communication is switched off, not before.
TEST_F(PollSchedulerTest, PortIsHeldWhilePollingRunsAndLetGoWhenTheLastChannelGoesOff) {
  switchOn({0, 1});
  ticks(4);
  EXPECT_EQ(serial.opens, 1);
  EXPECT_TRUE(serial.isOpen());
  chkUse.setValue(Channel{0}, 0);
  ticks(1);
  EXPECT_TRUE(serial.isOpen());
  chkUse.setValue(Channel{1}, 0);
  EXPECT_FALSE(serial.isOpen());
  EXPECT_EQ(serial.closes, 1);
}

// A UseCom holding 1 (only an edited settings file holds one) is neither on nor off:
// the rotation stops only at a 0, while pending pushes and the timer need a -1.
TEST_F(PollSchedulerTest, UseComHoldingOneIsPolledInTurnButNeitherServedFirstNorKeepsTheTimer) {
  switchOn({0});
  setting(2).UseCom = Flag{1};
  requestSettingPush(state, Channel{2});
  ticks(4);
  // CH3's push begins on each of its turns and CH1's poll in between sets it back.
  EXPECT_EQ(takeFrames(), (Frames{{0, kStatus}, {2, kControl}, {0, kStatus}, {2, kControl}}));
  EXPECT_EQ(run(2).SettingPending, kTrue);
  chkUse.setValue(Channel{0}, 0);
  EXPECT_FALSE(tmrCom->enabled());
}

TEST_F(PollSchedulerTest, TickWithEveryChannelOffServesNothing) {
  switchOn({0});
  setting(0).UseCom = kFalse;  // changed behind the switch's back
  poll.onTick();
  EXPECT_TRUE(takeFrames().empty());
  EXPECT_EQ(state.TickBusy, kFalse);
}

// Reads follow each other back to back (ComTime 1, loads slow or silent): the
// operator's input is served when it comes, in the middle of a read, and a
// question it asks leaves the polling going, reads completing inside the box.
TEST_F(PollSchedulerTest, InputDuringBackToBackReadsRunsWhenItComes) {
  struct Case {
    const char* name;
    bool silent;
    std::int32_t delayMs;   // on top of the reply's own time on the line
    int readsInTwoSeconds;  // one read after the other, none dropped
  };
  for (const Case& c : {Case{"slow", false, 10, 66}, Case{"silent", true, 0, 3}}) {
    state.Comm.ComTime = 1;
    for (int ch = 0; ch < kChannelCount; ++ch) {
      loadOf(ch).faults.silent = c.silent;
      loadOf(ch).faults.delayMs = c.delayMs;
    }
    switchOn({0, 1, 2, 3});
    ticks(1);
    std::vector<std::int64_t> late;
    int duringRead = 0;
    for (int i = 1; i <= 25; ++i) {
      const std::int64_t due = time.steadyMs() + 37 * i;
      time.at(due, [&, due] {
        late.push_back(time.steadyMs() - due);
        if (link.statusReadInFlight()) ++duringRead;
      });
    }
    time.runFor(37 * 25);
    ASSERT_EQ(late.size(), 25u) << c.name;
    EXPECT_EQ(late, std::vector<std::int64_t>(25, 0)) << c.name;
    EXPECT_GE(duringRead, 20) << c.name;

    // A question asked from an operator's handler: its box stays open for two
    // seconds, and the reads go on meanwhile.
    takeFrames();
    int framesWhileOpen = 0;
    prompter.whileOpen = [&](const test::ScriptedPrompter::Box&) {
      time.runFor(2000);
      framesWhileOpen = static_cast<int>(takeFrames().size());
    };
    time.after(1, [&] { prompter.askYesNo("''?''", kQuestionCaption); });
    time.runFor(1);
    EXPECT_GE(framesWhileOpen, c.readsInTwoSeconds - 1) << c.name;
    EXPECT_LE(framesWhileOpen, c.readsInTwoSeconds + 1) << c.name;
    prompter.whileOpen = nullptr;
    for (Channel ch : kChannels) chkUse.setValue(ch, 0);
    time.runFor(600);
  }
}

}  // namespace
}  // namespace kelvora
