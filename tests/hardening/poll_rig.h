#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt_timer.h"
#include "poll/poll_scheduler.h"
#include "support/loadsim_rig.h"
#include "support/scripted_prompter.h"

namespace kelvora::test {

// The address byte of every frame sent, in order.
class SentAddresses {
 public:
  explicit SentAddresses(FakeTrafficList& traffic) {
    traffic.onEntry = [this](const std::string& entry) {
      if (entry.find("\tSend\t") == std::string::npos) return;
      addresses_.push_back(std::stoi(entry.substr(entry.rfind('\t') + 4, 2), nullptr, 16));
    };
  }
  std::vector<int> take() { return std::exchange(addresses_, {}); }

 private:
  std::vector<int> addresses_;
};

// The poll stack as the window wires it (device link, poll scheduler, tmrCom as a
// QtTimer) on the real serial adapter and event loop, against kelvora-loadsim on
// COM16. Channel ch talks to the load at address ch + 1.
class PollRig : public DeviceRig {
 protected:
  void SetUp() override {
    DeviceRig::SetUp();
    state_.Comm.BaudIndex = 3;  // 38400
    for (Channel ch : kChannels) state_.Setting[ch].Address = static_cast<std::int16_t>(ch.number());
    chkUse_.onClick = [this](Channel ch) { poll_.onUseClick(ch); };
    tmrCom_.setHandler([this] { poll_.onTick(); });
  }

  // Switches communication on, answering the start question. With comTimeMs 0
  // tmrCom never ticks and the test steps the poll with tick().
  void switchOn(std::initializer_list<int> channels, std::int32_t comTimeMs = 0) {
    state_.Comm.ComTime = comTimeMs;
    prompter_.answer(true);
    for (int ch : channels) chkUse_.setValue(Channel{ch}, 1);
  }

  // Channel ch under PC control at 10 A, 100 W, CC 2 A.
  void usePcSettings(int ch) {
    ChannelSetting& s = state_.Setting[Channel{ch}];
    s.ControlPC = kTrue;
    s.MaxAmp = 10;
    s.MaxPower = 100;
    s.TestMode = 1;
    s.TestData = 2;
  }

  // One poll tick, as tmrCom gives it, and its step run to its end.
  void tick() {
    poll_.onTick();
    ASSERT_TRUE(pumpUntil([this] { return isFalse(state_.TickBusy); }));
  }

  // Turns the real event loop until `done` holds; false after the hang guard.
  bool pumpUntil(const std::function<bool()>& done) { return qtRunUntil(done, LoadSimProcess::kHangGuardMs); }

  ChannelRun& run(int ch) { return state_.Run[Channel{ch}]; }

  // The byte count of the newest "Rsv" entry, or -1 when the list has none.
  int newestReplySize() const {
    for (const std::string& entry : traffic_.entries) {
      if (entry.find("\tRsv\t") == std::string::npos) continue;
      return static_cast<int>((entry.size() - entry.rfind('\t') - 1) / 3);
    }
    return -1;
  }

  QtTimer tmrCom_;
  ScriptedPrompter prompter_;
  FakeCheckBoxes chkUse_;
  PollScheduler poll_{state_, device_, tmrCom_, prompter_, chkUse_};
};

}  // namespace kelvora::test
