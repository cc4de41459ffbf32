#include "poll/sequencer.h"

#include <limits>

#include "device/frame_decode.h"

namespace kelvora {
namespace {

constexpr std::int16_t kFailuresBeforeError = 3;

}  // namespace

Sequencer::Sequencer(State& state, DeviceLink& link) : state_(state), link_(link) {
  link_.setStatusReadDone([this](ComCode code, const DeviceReply& reply) { onStatusRead(code, reply); });
}

void Sequencer::subCOM_Sequence(Channel ch, const RequestStage& stage) {
  stage_ = stage;
  const ChannelRun& run = state_.Run[ch];
  if (isTrue(run.SettingPending)) {
    settingsStep(ch);
  } else if (isTrue(run.ControlPending)) {
    controlStep(ch);
  } else {
    statusPoll(ch);
  }
}

// A push entered at a step another channel's push left behind goes on from there.
void Sequencer::settingsStep(Channel ch) {
  switch (state_.SeqStep) {
    case kStepStart:
      notePushStart(ch, Push::Settings);
      link_.fncCOM_ControlSend(stage_);
      state_.SeqStep = kStepControlSent;
      stepDone();
      return;
    case kStepControlSent:
      // Entered here after another channel's push, this frame is the push's first.
      if (!pushStart(ch, Push::Settings).noted) notePushStart(ch, Push::Settings);
      link_.fncCOM_SettingSend(stage_);
      state_.SeqStep = kStepSettingsSent;
      stepDone();
      return;
    case kStepSettingsSent: readBack(ch, Push::Settings); return;
    default:
      state_.SeqStep = kStepStart;
      stepDone();
      return;
  }
}

void Sequencer::controlStep(Channel ch) {
  switch (state_.SeqStep) {
    case kStepStart:
      notePushStart(ch, Push::Control);
      link_.fncCOM_ControlSend(stage_);
      state_.SeqStep = kStepControlSent;
      stepDone();
      return;
    case kStepControlSent: readBack(ch, Push::Control); return;
    default:
      state_.SeqStep = kStepStart;
      stepDone();
      return;
  }
}

void Sequencer::statusPoll(Channel ch) {
  state_.SeqStep = kStepStart;
  read_ = Read{ch};
  link_.fncCOM_StatusRead(stage_);
}

// A request made after a push sent its first frame must outlive the push, whose
// frames carried the older values: a Local push is taken whatever the load reports.
// So the request count is noted when
// the push sends its first frame (for a push entered at a step another channel
// left: its settings frame, or the read-back when it sends nothing before it), and
// the pending flag is cleared only if the count has not moved. (The read-back is
// in flight for up to 500 ms, and the operator's handlers run meanwhile.)
void Sequencer::notePushStart(Channel ch, Push push) { pushStart(ch, push) = {true, requestCount(ch, push)}; }

void Sequencer::readBack(Channel ch, Push push) {
  PushStart& start = pushStart(ch, push);
  read_ = Read{ch, true, push, start.noted ? start.count : requestCount(ch, push)};
  start = {};
  link_.fncCOM_StatusRead(stage_);
}

// The read's step ends here, whether the read completed at once or later.
void Sequencer::onStatusRead(ComCode code, const DeviceReply& reply) {
  const Read read = read_;
  const std::uint32_t storedBefore = state_.Status[read.ch].Commits;
  if (read.push) {
    state_.SeqStep = kStepStart;
    judgeReadBack(read, code, reply);
  } else if (code != ComCode::Ok) {
    countFailure(state_.Run[read.ch], code);
  } else {
    accept(read.ch, reply);
  }
  if (readingStored_ && state_.Status[read.ch].Commits != storedBefore) readingStored_(read.ch);
  stepDone();
}

void Sequencer::judgeReadBack(const Read& read, ComCode code, const DeviceReply& reply) {
  ChannelRun& run = state_.Run[read.ch];
  if (code != ComCode::Ok) {
    if (countFailure(run, code)) endPush(read.ch, read.kind, read.noted);
    return;
  }
  if (!readBackMatches(stage_, reply, read.kind)) {
    countFailure(run, ComCode::Mismatch);
    return;
  }
  accept(read.ch, reply);
  if (endPush(read.ch, read.kind, read.noted) && read.kind == Push::Settings && settingsTaken_) settingsTaken_(read.ch);
}

void Sequencer::stepDone() {
  if (stepDone_) stepDone_();
}

// A Local channel's push counts as taken whatever the load reports.
bool Sequencer::readBackMatches(const RequestStage& s, const DeviceReply& r, Push push) {
  if (!isTrue(s.StagePC)) return true;
  if (push == Push::Control) return s.StagePC == r.RawPC && s.StageLoad == r.RawLoad;
  return s.StageMaxAmp == r.RawMaxAmp && s.StageMaxPower == r.RawMaxPower && s.StageMode == r.RawMode &&
         s.StageData == r.RawData;
}

bool Sequencer::countFailure(ChannelRun& run, ComCode code) {
  // Stops at the top of its range: only the comparison with 3 matters.
  if (run.RetryCount < std::numeric_limits<std::int16_t>::max()) ++run.RetryCount;
  if (run.RetryCount <= kFailuresBeforeError) return false;
  run.ComError = code;
  return true;
}

void Sequencer::accept(Channel ch, const DeviceReply& reply) {
  ChannelRun& run = state_.Run[ch];
  run.RetryCount = 0;
  run.ComError = ComCode::Ok;
  subStatus_Store(reply, state_.Status[ch]);
}

bool Sequencer::endPush(Channel ch, Push push, std::uint32_t noted) {
  if (requestCount(ch, push) != noted) return false;
  ChannelRun& run = state_.Run[ch];
  (push == Push::Settings ? run.SettingPending : run.ControlPending) = kFalse;
  return true;
}

Sequencer::PushStart& Sequencer::pushStart(Channel ch, Push push) {
  return pushStarts_[ch][push == Push::Settings ? 0 : 1];
}

std::uint32_t Sequencer::requestCount(Channel ch, Push push) const {
  const RequestCounts& counts = state_.Requests[ch];
  return push == Push::Settings ? counts.Setting : counts.Control;
}

}  // namespace kelvora
