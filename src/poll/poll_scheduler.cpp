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
    run.EndedByHand = kFalse;
  }
  if (!anyChannelOn()) {
    tmrCom_.setEnabled(false);
    link_.releasePort();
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
  stageRequest(state_, *ch, stage_);
  sequencer_.subCOM_Sequence(*ch, stage_);
}

// Only the tick moves ComChannel, so it still names the channel served.
void PollScheduler::onStepDone() {
  state_.TickBusy = kFalse;
  state_.ComChannel = static_cast<std::int16_t>(state_.ComChannel + 1);
  tmrCom_.releaseTick();
}

std::optional<Channel> PollScheduler::chooseChannel() {
  for (Channel ch : kChannels) {
    const ChannelRun& run = state_.Run[ch];
    if (!isTrue(state_.Setting[ch].UseCom) || !(isTrue(run.ControlPending) || isTrue(run.SettingPending))) continue;
    state_.ComChannel = static_cast<std::int16_t>(ch.index());
    return ch;
  }
  const auto pulsing = [this](Channel c) { return isTrue(state_.Setting[c].UseCom) && state_.Pulse[c].Active; };
  if (std::none_of(kChannels.begin(), kChannels.end(), pulsing)) {
    // The rotation goes on where the pulses found it.
    if (rotation_) state_.ComChannel = *std::exchange(rotation_, std::nullopt);
    return nextInTurn(state_.ComChannel, [](Channel) { return true; });
  }
  // While pulses run, a pulsing channel's turn and the rotation's next channel
  // take the ticks in turn, so a pulse gets every second reading and no other
  // channel waits for it.
  if (!rotation_) {
    rotation_ = state_.ComChannel;
    pulseTurn_ = true;
  }
  std::optional<Channel> ch;
  if (!std::exchange(pulseTurn_, !pulseTurn_)) {
    ch = nextInTurn(*rotation_, [&](Channel c) { return !pulsing(c); });
    if (ch) *rotation_ = static_cast<std::int16_t>(ch->index() + 1);
  }
  // Every channel that is on pulses: the pulses share all the ticks.
  if (!ch) {
    ch = nextInTurn(pulseCursor_, pulsing);
    pulseCursor_ = static_cast<std::int16_t>(ch->index() + 1);
  }
  state_.ComChannel = static_cast<std::int16_t>(ch->index());
  return ch;
}

template <typename Wanted>
std::optional<Channel> PollScheduler::nextInTurn(std::int16_t& cursor, Wanted wanted) const {
  if (cursor < 0 || cursor >= kChannelCount) cursor = 0;
  // At most one full turn: a tick with every channel off serves nothing.
  for (int turn = 0; turn < kChannelCount; ++turn) {
    const Channel ch{cursor};
    if (!isFalse(state_.Setting[ch].UseCom) && wanted(ch)) return ch;
    cursor = static_cast<std::int16_t>((cursor + 1) % kChannelCount);
  }
  return std::nullopt;
}

bool PollScheduler::anyChannelOn() const {
  return std::any_of(state_.Setting.begin(), state_.Setting.end(),
                     [](const ChannelSetting& s) { return isTrue(s.UseCom); });
}

}  // namespace kelvora
