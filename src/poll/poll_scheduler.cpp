#include "poll/poll_scheduler.h"

#include <algorithm>
#include <utility>

#include "poll/request_stage.h"

namespace kelvora {
namespace {

constexpr int kChecked = 1;
// The longest poll period the settings allow; a longer one from an edited file acts
// as this, and 0 or below leaves the timer without ticks.
constexpr std::int32_t kMaxComTimeMs = 65535;

}  // namespace

PollScheduler::PollScheduler(State& state, DeviceLink& link, Timer& tmrCom, Prompter& prompter,
                             CheckBoxArrayView& chkUse)
    : state_(state), link_(link), tmrCom_(tmrCom), prompter_(prompter), chkUse_(chkUse), sequencer_(state, link) {
  sequencer_.setStepDone([this] { onStepDone(); });
}

void PollScheduler::onUseClick(Channel ch) {
  ChannelSetting& setting = state_.Setting[ch];
  ChannelRun& run = state_.Run[ch];
  if (chkUse_.value(ch) == kChecked) {
    setting.UseCom = kTrue;
  } else {
    setting.UseCom = kFalse;
    run.SettingPending = kFalse;
    run.ControlPending = kFalse;
    run.EndReached = kFalse;
  }
  if (!anyChannelOn()) {
    tmrCom_.setEnabled(false);
    link_.subCOM_PortRelease();
    return;
  }
  if (tmrCom_.enabled()) return;  // joins the running rotation
  if (std::exchange(consentGiven_, false) || prompter_.askYesNo(kStartCommunicationQuestion, kQuestionCaption)) {
    link_.subCOM_PortConfig();
    tmrCom_.setEnabled(true);
    tmrCom_.setInterval(std::clamp(state_.Comm.ComTime, 0, kMaxComTimeMs));
    return;
  }
  // Unchecking runs this handler again for the unchecked box.
  chkUse_.setValue(ch, 0);
  setting.UseCom = kFalse;
  run.SettingPending = kFalse;
  run.ControlPending = kFalse;
}

void PollScheduler::onTick() {
  if (!tmrCom_.enabled() || isTrue(state_.TickBusy)) return;
  const std::optional<Channel> ch = chooseChannel();
  if (!ch) return;
  state_.TickBusy = kTrue;
  tmrCom_.holdTick();
  subRequest_Stage(state_, *ch);
  sequencer_.subCOM_Sequence(*ch);
}

// Only the tick moves ComChannel, so it still names the channel served.
void PollScheduler::onStepDone() {
  state_.TickBusy = kFalse;
  state_.ComChannel = static_cast<std::int16_t>(state_.ComChannel + 1);
  tmrCom_.releaseTick();
}

std::optional<Channel> PollScheduler::chooseChannel() {
  const auto first = [this](auto wanted) -> std::optional<Channel> {
    for (Channel ch : kChannels) {
      if (!isTrue(state_.Setting[ch].UseCom) || !wanted(ch)) continue;
      state_.ComChannel = static_cast<std::int16_t>(ch.index());
      return ch;
    }
    return std::nullopt;
  };
  if (const auto ch = first(
          [this](Channel c) { return isTrue(state_.Run[c].ControlPending) || isTrue(state_.Run[c].SettingPending); }))
    return ch;
  // A pulse's readings come as fast as the line allows, so its levels are short.
  if (const auto ch = first([this](Channel c) { return state_.Pulse[c].Active; })) return ch;
  std::int16_t& cursor = state_.ComChannel;
  if (cursor < 0 || cursor >= kChannelCount) cursor = 0;
  // At most one full turn: a tick with every channel off serves nothing.
  for (int turn = 0; turn < kChannelCount; ++turn) {
    const Channel ch{cursor};
    if (!isFalse(state_.Setting[ch].UseCom)) return ch;
    cursor = static_cast<std::int16_t>((cursor + 1) % kChannelCount);
  }
  return std::nullopt;
}

bool PollScheduler::anyChannelOn() const {
  return std::any_of(state_.Setting.begin(), state_.Setting.end(),
                     [](const ChannelSetting& s) { return isTrue(s.UseCom); });
}

}  // namespace kelvora
