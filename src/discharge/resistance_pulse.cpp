#include "discharge/resistance_pulse.h"

#include <cmath>
#include <utility>

#include "core/load_tables.h"
#include "core/requests.h"
#include "core/utf8_path.h"

namespace kelvora {
namespace {

// The frames carry whole milliamperes.
constexpr double kSameAmps = 0.0005;
// Less than this between the two levels measures nothing.
constexpr double kLeastStepAmps = 0.001;

std::int32_t minuteStep(const TestOptions& o) { return o.PulseEveryMin * 60; }
double percentStep(const TestOptions& o) { return o.RatedAh * o.PulseEveryPercent / 100.0; }

std::string foreignFileText(Channel ch, const std::filesystem::path& path) {
  return channelName(ch) + " :内部抵抗ファイル " + utf8FromPath(path.filename()) +
         " は別のファイルです。書き込みません。(測定は続けます)";
}

}  // namespace

std::optional<double> pulseMilliohm(double amps1, double volts1, double amps2, double volts2) {
  const double step = amps2 - amps1;
  if (step < kLeastStepAmps) return std::nullopt;
  return (volts1 - volts2) / step * 1000.0;
}

bool loadShowsAmps(const DeviceStatus& status, double amps) {
  return status.TestMode == kModeCC && std::abs(status.CCData - amps) < kSameAmps;
}

ResistancePulse::ResistancePulse(State& state, const Clock& clock, Prompter& prompter, const RunMeter& meter,
                                 Channel channel, std::filesystem::path programFolder, ResistanceLog::LineAppend append)
    : state_(state),
      clock_(clock),
      prompter_(prompter),
      meter_(meter),
      ch_(channel),
      file_(std::move(programFolder), std::move(append)) {}

// Only a CC test under PC control can be pulsed: a Local load takes no setpoint.
bool ResistancePulse::pulsesOn() const {
  const TestOptions& o = state_.Options[ch_];
  const ChannelSetting& s = state_.Setting[ch_];
  // A 試験プログラム measures with its own pulse steps.
  return o.hasPulses() && o.PulseAmps > 0 && s.TestMode == kModeCC && isTrue(s.ControlPC) &&
         isTrue(state_.Run[ch_].Testing) && !state_.StepStages[ch_].Active;
}

void ResistancePulse::testBegan(bool resumed) {
  abort();
  const TestOptions& o = state_.Options[ch_];
  const ChannelRun& run = state_.Run[ch_];
  file_.begin(run.FileName);
  state_.Resistance[ch_] = {};
  if (resumed && o.hasPulses())
    for (double milliohm : file_.readBack()) state_.Resistance[ch_].add(milliohm);
  // A test taken up again does not make up the pulses it missed meanwhile.
  atStartDone_ = run.ElapsedSec >= kAtStartSec;
  const std::int32_t minutes = minuteStep(o);
  nextMinuteSec_ = minutes > 0 ? (run.ElapsedSec / minutes + 1) * minutes : 0;
  const double percent = percentStep(o);
  nextPercentAh_ = percent > 0 ? (std::floor(meter_.ampHours(ch_) / percent) + 1) * percent : 0;
  // The program may have gone away in the middle of a pulse, the load left at I2.
  if (resumed && o.hasPulses()) pushOwnSetpoint();
}

void ResistancePulse::onClockStep() {
  const ChannelRun& run = state_.Run[ch_];
  if (phase_ != Phase::Idle) {
    const bool givenUp = (phase_ == Phase::Switching || phase_ == Phase::Restoring) && isFalse(run.SettingPending) &&
                         run.ComError != ComCode::Ok;
    const bool silent = clock_.steadyMs() - lastReadingMs_ >= kSilenceMs;
    const bool cannotGoOn = !isTrue(state_.Setting[ch_].UseCom) || state_.Setting[ch_].TestMode != kModeCC;
    if (givenUp || silent || cannotGoOn) return abort();
  }
  if (!pulsesOn()) return;
  const TestOptions& o = state_.Options[ch_];
  if (o.PulseAtStart && !atStartDone_ && run.ElapsedSec >= kAtStartSec) {
    atStartDone_ = true;
    waiting_ = true;
  }
  if (const std::int32_t minutes = minuteStep(o); minutes > 0 && run.ElapsedSec >= nextMinuteSec_) {
    while (nextMinuteSec_ <= run.ElapsedSec) nextMinuteSec_ += minutes;
    waiting_ = true;
  }
  beginIfDue();
}

void ResistancePulse::onReadingStored() {
  const ChannelRun& run = state_.Run[ch_];
  const DeviceStatus& status = state_.Status[ch_];
  const std::int64_t now = clock_.steadyMs();
  lastReadingMs_ = now;
  // A reading below the end voltage stops a pulse at once: the cell is close to
  // empty, and the end-voltage watch, which a pulse holds off, takes over again.
  if (phase_ != Phase::Idle && state_.Setting[ch_].EndVolt > status.pvVolt) return abort();
  switch (phase_) {
    case Phase::Idle:
      if (restoreOwed_) {
        if (atOwnSetpoint() || !isTrue(state_.Setting[ch_].ControlPC)) {
          restoreOwed_ = false;
        } else if (isFalse(run.SettingPending) && now - lastRestoreMs_ >= kRestoreRetryMs) {
          pushOwnSetpoint();
        }
      }
      break;
    case Phase::Before:
      amps1_ = status.pvAmp;
      volts1_ = status.pvVolt;
      state_.Pulse[ch_].Override = true;
      state_.Pulse[ch_].OverrideAmps = state_.Options[ch_].PulseAmps;
      requestSettingPush(state_, ch_);
      phase_ = Phase::Switching;
      break;
    case Phase::Switching:
      if (!isFalse(run.SettingPending)) break;
      // A push taken but not shown at the load (a Local load, a load that
      // ignored it) measures nothing.
      if (!loadAt(state_.Pulse[ch_].OverrideAmps)) return abort();
      holdStartMs_ = now;
      phase_ = Phase::Holding;
      break;
    case Phase::Holding:
      amps2_ = status.pvAmp;
      volts2_ = status.pvVolt;
      if (static_cast<double>(now - holdStartMs_) >= state_.Options[ch_].PulseSec * 1000.0) finishHold();
      break;
    case Phase::Restoring:
      if (!isFalse(run.SettingPending)) break;
      restoreOwed_ = !atOwnSetpoint();
      phase_ = Phase::Idle;
      state_.Pulse[ch_].Active = false;
      break;
  }
  if (pulsesOn() && state_.Options[ch_].PulseEveryPercent > 0 && nextPercentAh_ > 0 &&
      meter_.ampHours(ch_) >= nextPercentAh_) {
    const double step = percentStep(state_.Options[ch_]);
    while (nextPercentAh_ <= meter_.ampHours(ch_)) nextPercentAh_ += step;
    waiting_ = true;
  }
  beginIfDue();
}

// A due pulse waits for the one that runs and for the own setpoint to be seen back.
void ResistancePulse::beginIfDue() {
  if (!waiting_ || phase_ != Phase::Idle || restoreOwed_ || !isFalse(state_.Run[ch_].SettingPending) || !pulsesOn())
    return;
  waiting_ = false;
  phase_ = Phase::Before;
  state_.Pulse[ch_].Active = true;
  lastReadingMs_ = clock_.steadyMs();
}

void ResistancePulse::finishHold() {
  if (const std::optional<double> milliohm = pulseMilliohm(amps1_, volts1_, amps2_, volts2_)) record(*milliohm);
  state_.Pulse[ch_].Override = false;
  requestSettingPush(state_, ch_);
  phase_ = Phase::Restoring;
}

void ResistancePulse::record(double milliohm) {
  state_.Resistance[ch_].add(milliohm);
  const ResistanceReading reading{clock_.localNow(), state_.Run[ch_].ElapsedText, amps1_, volts1_, amps2_, volts2_,
                                  milliohm};
  const ResistanceLog::Result written = file_.add(reading);
  if (written != ResistanceLog::Result::Written) state_.Resistance[ch_].lastNotInFile();
  switch (written) {
    case ResistanceLog::Result::Written:
    case ResistanceLog::Result::Skipped: return;
    case ResistanceLog::Result::Refused: return prompter_.reportError(foreignFileText(ch_, file_.path()), kAppTitle);
    case ResistanceLog::Result::Failed: return prompter_.reportError(kResistanceSaveError, kAppTitle);
  }
}

void ResistancePulse::abort() {
  waiting_ = false;
  if (phase_ == Phase::Idle) return;
  // Before the switch nothing was pushed.
  if (phase_ != Phase::Before) pushOwnSetpoint();
  phase_ = Phase::Idle;
  state_.Pulse[ch_].Active = false;
}

// A push requested while the channel's communication is off waits until it is on.
void ResistancePulse::pushOwnSetpoint() {
  state_.Pulse[ch_].Override = false;
  requestSettingPush(state_, ch_);
  restoreOwed_ = true;
  lastRestoreMs_ = clock_.steadyMs();
}

bool ResistancePulse::loadAt(double amps) const { return loadShowsAmps(state_.Status[ch_], amps); }

bool ResistancePulse::atOwnSetpoint() const {
  return state_.Status[ch_].TestMode != kModeCC || loadAt(state_.Setting[ch_].TestData);
}

}  // namespace kelvora
