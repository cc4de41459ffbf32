// Loads that answer badly or not at all, polled through the real serial adapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/requests.h"
#include "files/sample_log.h"
#include "poll_rig.h"
#include "support/case_names.h"
#include "support/text_lines.h"

namespace kelvora {
namespace {

// A fresh answer of the load at address 1 as the emulator starts it: off, full
// battery of 12.6 V, limits 30 A and 150 W.
void expectFreshStatus(const State& state) {
  EXPECT_DOUBLE_EQ(state.Status[0].pvVolt, 12.6);
  EXPECT_DOUBLE_EQ(state.Status[0].MaxAmp, 30.0);
  EXPECT_DOUBLE_EQ(state.Status[0].MaxPower, 150.0);
}

using ReplyFaultTest = test::PollRig;

struct FailingReply {
  const char* name;
  const char* keys;
  // The emulator's event line of the reply that comes, to be awaited before the
  // next poll; nullptr when none comes.
  const char* replyEvent;
  friend void PrintTo(const FailingReply& c, std::ostream* os) { *os << c.name; }
};

class FailingReplyTest : public ReplyFaultTest, public ::testing::WithParamInterface<FailingReply> {};

TEST_P(FailingReplyTest, CountsToComErr2FromTheFourthPollAndTheFirstGoodReplyClearsIt) {
  const FailingReply& c = GetParam();
  startLoads({"--load", std::string("1,") + c.keys, "--events"});
  switchOn({0});
  for (int poll = 1; poll <= 5; ++poll) {
    tick();
    // A late reply comes in between two polls, on the port kept open.
    if (c.replyEvent != nullptr) {
      ASSERT_TRUE(sim_->takeLine(c.replyEvent)) << poll;
    }
    EXPECT_EQ(run(0).RetryCount, poll);
    EXPECT_EQ(run(0).ComError, poll > 3 ? 2 : 0) << poll;
  }
  EXPECT_EQ(newestReplySize(), -1);
  EXPECT_EQ(traffic_.count(), 5 * 3);  // five "Send" blocks
  EXPECT_EQ(state_.Status[0].pvVolt, 0.0);
  EXPECT_TRUE(link_.isOpen());

  ASSERT_TRUE(sim_->command("set 1 silent=0,delay=0,short=0"));
  tick();
  EXPECT_EQ(run(0).RetryCount, 0);
  EXPECT_EQ(run(0).ComError, 0);
  EXPECT_EQ(newestReplySize(), 26);  // nothing of the earlier replies
  expectFreshStatus(state_);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingReplyTest,
                         ::testing::Values(FailingReply{"Silent", "silent=1", nullptr},
                                           FailingReply{"LaterThan500ms", "delay=700", "reply 1 26"},
                                           FailingReply{"TwentyFiveBytes", "short=1", "reply 1 25"}),
                         test::RowName());

struct AcceptedReply {
  const char* name;
  const char* keys;
  int bytesSent;
  friend void PrintTo(const AcceptedReply& c, std::ostream* os) { *os << c.name; }
};

class AcceptedReplyTest : public ReplyFaultTest, public ::testing::WithParamInterface<AcceptedReply> {};

// Whatever comes in 26 bytes or more within the wait is a reply: garbage is
// decoded and committed like one, and nothing of it outlives its transaction.
TEST_P(AcceptedReplyTest, IsDecodedAndCommittedAndLeavesNothingForTheNextPoll) {
  const AcceptedReply& c = GetParam();
  startLoads({"--load", std::string("1,") + c.keys});
  switchOn({0});
  SampleLog samples(state_, clock_, prompter_, folder_.path().toStdString());
  for (int poll = 1; poll <= 3; ++poll) {
    tick();
    EXPECT_EQ(run(0).RetryCount, 0) << poll;
    EXPECT_EQ(run(0).ComError, 0) << poll;
    // All bytes waiting at the moment of the read are logged.
    EXPECT_GE(newestReplySize(), 26) << poll;
    EXPECT_LE(newestReplySize(), c.bytesSent) << poll;
    EXPECT_EQ(test::splitCommas(samples.fncCSV_SampleData_Line(0)).size(), 12u);
  }
  // Kept open for the next poll, which empties the receive queue first.
  EXPECT_TRUE(link_.isOpen());
  EXPECT_EQ(state_.PortBusy, kFalse);

  ASSERT_TRUE(sim_->command("set 1 garbage=0,delay=0"));
  tick();
  EXPECT_EQ(newestReplySize(), 26);
  expectFreshStatus(state_);
}

INSTANTIATE_TEST_SUITE_P(Replies, AcceptedReplyTest,
                         ::testing::Values(AcceptedReply{"JustInTime", "delay=150", 26},
                                           AcceptedReply{"Garbage26", "garbage=26", 26},
                                           AcceptedReply{"Garbage27", "garbage=27", 27},
                                           AcceptedReply{"Garbage300", "garbage=300", 300},
                                           AcceptedReply{"Garbage2000", "garbage=2000", 2000}),
                         test::RowName());

TEST_F(ReplyFaultTest, LoadThatIgnoresSettingsGetsThePushRepeatedWithComErr3FromTheFourthTry) {
  startLoads({"--load", "1,ignore-settings=1", "--load", "2"});
  usePcSettings(0);
  switchOn({0, 1});
  test::SentAddresses sent(traffic_);
  requestSettingPush(state_, 0);

  for (int attempt = 1; attempt <= 5; ++attempt) {
    for (int step = 0; step < 3; ++step) tick();
    // Control, settings and read-back, all to CH1: CH2 waits while it repeats.
    EXPECT_EQ(sent.take(), (std::vector<int>{1, 1, 1})) << attempt;
    EXPECT_EQ(run(0).SettingPending, kTrue) << attempt;
    EXPECT_EQ(run(0).RetryCount, attempt);
    EXPECT_EQ(run(0).ComError, attempt > 3 ? 3 : 0) << attempt;
  }
  EXPECT_EQ(state_.Status[0].MaxAmp, 0.0);  // mismatching replies are not committed

  ASSERT_TRUE(sim_->command("set 1 ignore-settings=0"));
  for (int step = 0; step < 3; ++step) tick();
  EXPECT_EQ(run(0).SettingPending, kFalse);
  EXPECT_EQ(run(0).RetryCount, 0);
  EXPECT_EQ(run(0).ComError, 0);
  EXPECT_DOUBLE_EQ(state_.Status[0].MaxAmp, 10.0);
  EXPECT_DOUBLE_EQ(state_.Status[0].MaxPower, 100.0);
  tick();
  EXPECT_EQ(sent.take(), (std::vector<int>{1, 1, 1, 2}));
}

}  // namespace
}  // namespace kelvora
