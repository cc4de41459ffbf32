// Loads that answer badly or not at all, polled through the real serial adapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/requests.h"
#include "files/sample_log.h"
#include "poll_rig.h"
#include "support/case_names.h"
#include "support/com_code_print.h"
#include "support/text_lines.h"

namespace kelvora {
namespace {

// A fresh answer of the load at address 1 as the emulator starts it: off, full
// battery of 12.6 V, limits 30 A and 150 W.
void expectFreshStatus(const State& state) {
  EXPECT_DOUBLE_EQ(state.Status[Channel{0}].pvVolt, 12.6);
  EXPECT_DOUBLE_EQ(state.Status[Channel{0}].MaxAmp, 30.0);
  EXPECT_DOUBLE_EQ(state.Status[Channel{0}].MaxPower, 150.0);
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
    EXPECT_EQ(run(0).ComError, poll > 3 ? ComCode::NoReply : ComCode::Ok) << poll;
  }
  EXPECT_EQ(newestReplySize(), -1);
  EXPECT_EQ(traffic_.count(), 5 * 3);  // five "Send" blocks
  EXPECT_EQ(state_.Status[Channel{0}].pvVolt, 0.0);
  EXPECT_TRUE(link_.isOpen());

  ASSERT_TRUE(sim_->command("set 1 silent=0,delay=0,short=0"));
  tick();
  EXPECT_EQ(run(0).RetryCount, 0);
  EXPECT_EQ(run(0).ComError, ComCode::Ok);
  EXPECT_EQ(newestReplySize(), 26);  // nothing of the earlier replies
  expectFreshStatus(state_);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingReplyTest,
                         ::testing::Values(FailingReply{"Silent", "silent=1", nullptr},
                                           FailingReply{"LaterThan500ms", "delay=700", "reply 1 26"},
                                           FailingReply{"TwentyFiveBytes", "short=1", "reply 1 25"}),
                         test::RowName());

// A reply that comes in time but is no whole frame from the load asked (noise,
// another load's frame) is logged as it came and counts as a failed poll; none of
// it is committed, and nothing of it outlives its transaction.
struct RejectedReply {
  const char* name;
  const char* keys;
  int bytesSent;
  friend void PrintTo(const RejectedReply& c, std::ostream* os) { *os << c.name; }
};

class RejectedReplyTest : public ReplyFaultTest, public ::testing::WithParamInterface<RejectedReply> {};

TEST_P(RejectedReplyTest, IsLoggedCountsAsAFailedPollAndIsNeverCommitted) {
  const RejectedReply& c = GetParam();
  startLoads({"--load", std::string("1,") + c.keys});
  switchOn({0});
  for (int poll = 1; poll <= 5; ++poll) {
    tick();
    EXPECT_EQ(run(0).RetryCount, poll);
    EXPECT_EQ(run(0).ComError, poll > 3 ? ComCode::NoReply : ComCode::Ok) << poll;
    EXPECT_GE(newestReplySize(), 26) << poll;
    EXPECT_LE(newestReplySize(), c.bytesSent) << poll;
  }
  EXPECT_EQ(state_.Status[Channel{0}].pvVolt, 0.0);
  EXPECT_TRUE(link_.isOpen());
  EXPECT_EQ(state_.PortBusy, kFalse);

  ASSERT_TRUE(sim_->command("set 1 garbage=0,answer-as=-1"));
  tick();
  EXPECT_EQ(run(0).RetryCount, 0);
  EXPECT_EQ(newestReplySize(), 26);
  expectFreshStatus(state_);
}

INSTANTIATE_TEST_SUITE_P(Replies, RejectedReplyTest,
                         ::testing::Values(RejectedReply{"Garbage26", "garbage=26", 26},
                                           RejectedReply{"Garbage300", "garbage=300", 300},
                                           RejectedReply{"Garbage2000", "garbage=2000", 2000},
                                           RejectedReply{"AnotherLoadsAddress", "answer-as=2", 26}),
                         test::RowName());

TEST_F(ReplyFaultTest, ReplyJustInTimeIsTaken) {
  startLoads({"--load", "1,delay=150"});
  switchOn({0});
  tick();
  EXPECT_EQ(run(0).RetryCount, 0);
  EXPECT_EQ(newestReplySize(), 26);
  expectFreshStatus(state_);
}

// CH1's load answers after 700 ms, inside CH2's transaction, whose own reply
// comes 400 ms after its request: CH2 logs CH1's frame, passes over it and takes
// its own; CH1's current never shows on CH2, and CH1 counts its polls as failed.
TEST_F(ReplyFaultTest, LateReplyOfTheLoadBeforeNeverPassesForTheNextOnesAnswer) {
  startLoads({"--load", "1,pc=1,on=1,cc=1,delay=700", "--load", "2,pc=1,on=1,cc=2,delay=400", "--baud", "38400"});
  switchOn({0, 1});
  int foreignFramesInCh2 = 0;
  for (int round = 1; round <= 4; ++round) {
    tick();  // CH1: no reply within 500 ms
    EXPECT_EQ(run(0).RetryCount, round);
    tick();  // CH2
    ASSERT_EQ(run(1).RetryCount, 0) << round;
    EXPECT_DOUBLE_EQ(state_.Status[Channel{1}].pvAmp, 2.0) << round;
    for (const std::string& entry : traffic_.entries) {
      if (entry.find("\tSend\t") != std::string::npos) break;  // CH2's request
      if (entry.find("\tRsv\tAA 01 91 ") != std::string::npos) ++foreignFramesInCh2;
    }
  }
  EXPECT_EQ(run(0).ComError, ComCode::NoReply);
  EXPECT_EQ(state_.Status[Channel{0}].pvAmp, 0.0);
  EXPECT_GE(foreignFramesInCh2, 3);
}

TEST_F(ReplyFaultTest, LoadThatIgnoresSettingsGetsThePushRepeatedWithComErr3FromTheFourthTry) {
  startLoads({"--load", "1,ignore-settings=1", "--load", "2"});
  usePcSettings(0);
  switchOn({0, 1});
  test::SentAddresses sent(traffic_);
  requestSettingPush(state_, Channel{0});

  for (int attempt = 1; attempt <= 5; ++attempt) {
    for (int step = 0; step < 3; ++step) tick();
    // Control, settings and read-back, all to CH1: CH2 waits while it repeats.
    EXPECT_EQ(sent.take(), (std::vector<int>{1, 1, 1})) << attempt;
    EXPECT_EQ(run(0).SettingPending, kTrue) << attempt;
    EXPECT_EQ(run(0).RetryCount, attempt);
    EXPECT_EQ(run(0).ComError, attempt > 3 ? ComCode::Mismatch : ComCode::Ok) << attempt;
  }
  EXPECT_EQ(state_.Status[Channel{0}].MaxAmp, 0.0);  // mismatching replies are not committed

  ASSERT_TRUE(sim_->command("set 1 ignore-settings=0"));
  for (int step = 0; step < 3; ++step) tick();
  EXPECT_EQ(run(0).SettingPending, kFalse);
  EXPECT_EQ(run(0).RetryCount, 0);
  EXPECT_EQ(run(0).ComError, ComCode::Ok);
  EXPECT_DOUBLE_EQ(state_.Status[Channel{0}].MaxAmp, 10.0);
  EXPECT_DOUBLE_EQ(state_.Status[Channel{0}].MaxPower, 100.0);
  tick();
  EXPECT_EQ(sent.take(), (std::vector<int>{1, 1, 1, 2}));
}

}  // namespace
}  // namespace kelvora
