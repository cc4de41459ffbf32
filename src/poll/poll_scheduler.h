#pragma once
#include <optional>

#include "core/prompter.h"
#include "core/state.h"
#include "core/timer.h"
#include "core/views.h"
#include "device/transactions.h"
#include "poll/sequencer.h"

namespace kelvora {

inline constexpr const char* kStartCommunicationQuestion = "''通信を開始しますか？ ''";

// The communication switch (chkUse) and the poll tick (tmrCom). Switching the
// first channel on asks the operator, configures the port and starts tmrCom;
// switching the last one off stops it and lets the port go. Each tick serves one channel: the lowest
// one with a pending push, otherwise the next one in turn whose communication is on.
// While internal-resistance pulses run (Pulse.Active), every second tick goes to
// the next pulsing channel and the others to the rotation's next channel that does
// not pulse, so no other channel's reading gets older than its share of the ticks;
// once no pulse runs, the rotation goes on where the pulses found it.
// A tick starts its sequencer step and returns; TickBusy stays set and tmrCom's
// ticks are held until the step is done, so ticks that would come meanwhile are
// dropped and the next comes as after a handler that ran that long.
class PollScheduler {
 public:
  PollScheduler(State& state, DeviceLink& link, Timer& tmrCom, Prompter& prompter, CheckBoxArrayView& chkUse);

  // Click handling of chkUse(ch), for the operator's click and for a change from code.
  void onUseClick(Channel ch);
  // The tmrCom handler; the owner connects it with tmrCom.setHandler.
  void onTick();
  // The operator agreed to communication before (a test taken up again after
  // the program went away): the next start of communication asks nothing.
  void consentGiven() { consentGiven_ = true; }
  // Told the channel after every reply stored (see Sequencer::setReadingStored).
  void setReadingStored(Sequencer::ReadingStored stored) { sequencer_.setReadingStored(std::move(stored)); }
  // Told the channel when its load took a settings push (see Sequencer::setSettingsTaken).
  void setSettingsTaken(Sequencer::SettingsTaken taken) { sequencer_.setSettingsTaken(std::move(taken)); }

 private:
  // The channel this tick serves; none when no channel's communication is on.
  std::optional<Channel> chooseChannel();
  // From `cursor` on, the first channel whose communication is not off and that
  // is `wanted`, the cursor left on it; none after a full turn.
  template <typename Wanted>
  std::optional<Channel> nextInTurn(std::int16_t& cursor, Wanted wanted) const;
  bool anyChannelOn() const;
  void onStepDone();

  State& state_;
  DeviceLink& link_;
  Timer& tmrCom_;
  Prompter& prompter_;
  CheckBoxArrayView& chkUse_;
  Sequencer sequencer_;
  // The values staged at the last tick; a channel whose mode stages no setpoint
  // sends the setpoint staged before it.
  RequestStage stage_{};
  bool consentGiven_ = false;
  // While pulses run: the rotation's cursor (ComChannel's role then, as it names
  // the channel served), the next pulsing channel to serve, and whose tick is next.
  std::optional<std::int16_t> rotation_;
  std::int16_t pulseCursor_ = 0;
  bool pulseTurn_ = false;
};

}  // namespace kelvora
