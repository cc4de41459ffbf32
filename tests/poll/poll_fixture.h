#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/requests.h"
#include "device/transactions.h"
#include "poll/poll_scheduler.h"
#include "support/fake_views.h"
#include "support/scripted_prompter.h"
#include "support/scripted_serial_link.h"
#include "support/virtual_time.h"

namespace kelvora {

// Frames as the loads took them: (channel, command).
using Frames = std::vector<std::pair<int, int>>;

inline std::vector<int> channelsOf(const Frames& frames) {
  std::vector<int> out;
  for (const auto& f : frames) out.push_back(f.first);
  return out;
}

inline std::vector<int> commandsOf(const Frames& frames) {
  std::vector<int> out;
  for (const auto& f : frames) out.push_back(f.second);
  return out;
}

// Four cooperating loads at addresses 1..4 (CH1..CH4), their batteries full, on
// a scripted line, the real device link, tmrCom on virtual time at 100 ms and the
// scheduler wired as the window wires it.
class PollFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kComTime = 100;

  PollFixture() {
    state.Tables.fill();
    state.Comm.ComPort = 1;
    state.Comm.BaudIndex = 1;
    state.Comm.ComTime = kComTime;
    for (int ch = 0; ch < kChannelCount; ++ch) {
      ChannelSetting& s = setting(ch);
      s.Address = static_cast<std::int16_t>(ch + 1);
      s.ControlPC = kTrue;
      s.MaxAmp = 30;
      s.MaxPower = 150;
      s.TestMode = 1;
      s.TestData = 5;
      // Nothing pushed yet: a push shows in the load's limits.
      test::VirtualLoads::Load& load = loads.load(ch + 1);
      load.maxAmp = 0;
      load.maxPower = 0;
    }
    auto answer = loads.responder();
    serial.setResponder([this, answer](const test::ScriptedSerialLink::Bytes& frame) {
      frames.push_back({frame[1] - 1, frame[2]});
      if (frame[2] == 0x91 && duringNextRead) time.after(5, std::exchange(duringNextRead, nullptr));
      return answer(frame);
    });
    chkUse.onClick = [this](Channel ch) { poll.onUseClick(ch); };
    tmrCom->setHandler([this] { poll.onTick(); });
  }

  // Channels by index, CH1 at 0.
  ChannelSetting& setting(int ch) { return state.Setting[Channel{ch}]; }
  ChannelRun& run(int ch) { return state.Run[Channel{ch}]; }
  test::VirtualLoads::Load& loadOf(int ch) { return loads.load(ch + 1); }

  // Checks the boxes, answering "yes" to the question of the first one.
  void switchOn(std::initializer_list<int> channels) {
    if (!tmrCom->enabled()) prompter.answer(true);
    for (int ch : channels) chkUse.setValue(Channel{ch}, 1);
  }

  // Runs virtual time until tmrCom has ticked n more times, each tick's step
  // run to its end.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      const int before = tmrCom->fired();
      ASSERT_TRUE(time.runUntilTrue([&] { return tmrCom->fired() > before && isFalse(state.TickBusy); }))
          << "tmrCom does not tick";
    }
  }

  // Channel and command of every frame written, in order; cleared after reading.
  Frames takeFrames() { return std::exchange(frames, {}); }

  test::VirtualTime time;
  State state;
  test::ScriptedSerialLink serial{time};
  test::VirtualLoads loads;
  test::FakeTrafficList traffic;
  std::unique_ptr<test::VirtualTimer> replyDeadline = time.makeTimer();
  DeviceLink link{state, serial, *replyDeadline, time, traffic};
  std::unique_ptr<test::VirtualTimer> tmrCom = time.makeTimer();
  test::ScriptedPrompter prompter;
  test::FakeCheckBoxes chkUse;
  PollScheduler poll{state, link, *tmrCom, prompter, chkUse};
  // Runs 5 ms into the next status read, while it waits for the reply.
  std::function<void()> duringNextRead;
  Frames frames;
};

inline constexpr int kSetting = 0x90;
inline constexpr int kStatus = 0x91;
inline constexpr int kControl = 0x92;

}  // namespace kelvora
