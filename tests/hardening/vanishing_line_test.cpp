// The line goes away in the middle of a polling run and comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "poll_rig.h"
#include "support/com_code_print.h"

namespace kelvora {
namespace {

// The channel served by one tick and its counters after it.
struct TickRecord {
  int channel;
  std::int16_t retries;
  ComCode error;
};

class VanishingLineTest : public test::PollRig {
 protected:
  void SetUp() override {
    PollRig::SetUp();
    // tmrCom ticks only once the step before is done: its outcome is recorded then.
    tmrCom_.setHandler([this] {
      recordFinishedStep();
      poll_.onTick();
      unrecorded_ = true;
    });
    traffic_.onEntry = [this](const std::string& entry) {
      if (entry.find("\tRsv\t") != std::string::npos) ++replies_;
      if (entry.find("\tSend\t") != std::string::npos && onNextSend_) std::exchange(onNextSend_, nullptr)();
    };
  }

  void recordFinishedStep() {
    if (!unrecorded_ || isTrue(state_.TickBusy)) return;
    unrecorded_ = false;
    const int ch = state_.ComChannel - 1;
    records_.push_back({ch, run(ch).RetryCount, run(ch).ComError});
  }

  // Lets the step in flight end and records it.
  void settle() {
    ASSERT_TRUE(pumpUntil([this] { return isFalse(state_.TickBusy); }));
    recordFinishedStep();
  }

  bool both(const std::function<bool(const ChannelRun&)>& holds) { return holds(run(0)) && holds(run(1)); }

  std::vector<TickRecord> recordsOf(int ch, std::size_t from) const {
    std::vector<TickRecord> out;
    for (std::size_t i = from; i < records_.size(); ++i)
      if (records_[i].channel == ch) out.push_back(records_[i]);
    return out;
  }

  std::vector<TickRecord> records_;
  bool unrecorded_ = false;
  int replies_ = 0;
  std::function<void()> onNextSend_;
};

TEST_F(VanishingLineTest, CodesComeAfterTheFourthFailureAndClearOnTheFirstGoodReplyWhilePollingGoesOn) {
  startLoads({"--load", "1", "--load", "2", "--baud", "38400"});
  switchOn({0, 1}, 1);
  ASSERT_TRUE(pumpUntil([this] { return replies_ >= 10; }));
  settle();

  // The line goes while a status request is on its way to the load.
  onNextSend_ = [this] { ASSERT_TRUE(sim_->command("vanish")); };
  const std::size_t vanished = records_.size();
  ASSERT_TRUE(pumpUntil([this] { return both([](const ChannelRun& r) { return r.RetryCount >= 8; }); }));
  settle();
  EXPECT_EQ(run(0).ComError, ComCode::PortFailed);
  EXPECT_EQ(run(1).ComError, ComCode::PortFailed);
  for (int ch : {0, 1}) {
    const std::vector<TickRecord> failing = recordsOf(ch, vanished);
    // The first poll may still have had its reply.
    std::size_t first = failing.front().retries == 0 ? 1 : 0;
    ASSERT_GE(failing.size(), first + 8);
    for (std::size_t i = first; i < first + 8; ++i) {
      const int failures = static_cast<int>(i - first) + 1;
      EXPECT_EQ(failing[i].retries, failures) << "CH" << ch + 1;
      EXPECT_EQ(failing[i].error != ComCode::Ok, failures > 3) << "CH" << ch + 1 << " failure " << failures;
    }
  }
  EXPECT_TRUE(tmrCom_.enabled());

  ASSERT_TRUE(sim_->command("return"));
  ASSERT_TRUE(sim_->takeLine("ready "));
  settle();
  const std::size_t returned = records_.size();
  const int repliesBefore = replies_;
  ASSERT_TRUE(pumpUntil([&] { return replies_ >= repliesBefore + 6; }));
  for (int ch : {0, 1}) {
    const std::vector<TickRecord> after = recordsOf(ch, returned);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front().retries, 0) << "CH" << ch + 1;
    EXPECT_EQ(after.front().error, ComCode::Ok) << "CH" << ch + 1;
    EXPECT_DOUBLE_EQ(state_.Status[Channel{ch}].pvVolt, 12.6);
  }
  EXPECT_LE(traffic_.count(), 1002);
  EXPECT_EQ(state_.TickBusy, kFalse);
}

}  // namespace
}  // namespace kelvora
