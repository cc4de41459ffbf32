#include "discharge/discharge_clock.h"

#include <string>

#include "core/clock_helpers.h"
#include "core/numbers.h"
#include "discharge/elapsed_format.h"

namespace kelvora {

DischargeClock::DischargeClock(State& state, const Clock& clock, SecondMarkerView& markers, SampleLog& samples,
                               DischargeControl& control, Timer& tmrSecond, PerChannel<Timer*> tmrDelay)
    : state_(state),
      clock_(clock),
      markers_(markers),
      samples_(samples),
      control_(control),
      tmrSecond_(tmrSecond),
      tmrDelay_(tmrDelay) {
  tmrSecond_.setInterval(kTickMs);
  tmrSecond_.setHandler([this] { onSecondTick(); });
  for (Channel c : kChannels) {
    // The period is set once here and never again: setting it on an armed
    // confirmation would restart its countdown.
    tmrDelay_[c]->setEnabled(false);
    tmrDelay_[c]->setInterval(kConfirmMs);
    tmrDelay_[c]->setHandler([this, c] { onConfirmFire(c); });
  }
}

DischargeClock::~DischargeClock() {
  tmrSecond_.setHandler(nullptr);
  for (Timer* t : tmrDelay_) t->setHandler(nullptr);
}

void DischargeClock::start() { tmrSecond_.setEnabled(true); }

std::int32_t DischargeClock::samplePeriod() const {
  const std::int32_t period = state_.Comm.SampleTime;
  return period > 0 ? period : 1;
}

// Only the load's own reading counts: one taken since the test began, while the
// channel has no communication error. A dead line leaves pvVolt at whatever it
// was (0 V when the load never answered), which is no end voltage.
bool DischargeClock::belowEndVolt(Channel channel) const {
  const ChannelRun& run = state_.Run[channel];
  const DeviceStatus& status = state_.Status[channel];
  if (run.ComError != ComCode::Ok || status.Commits == run.CommitsAtStart || state_.Pulse[channel].Active ||
      state_.StepStages[channel].Rest)
    return false;
  return state_.Setting[channel].EndVolt > status.pvVolt;
}

void DischargeClock::onSecondTick() {
  for (Channel c : kChannels) {
    if (isTrue(state_.Run[c].Testing)) stepChannel(c);
  }
}

void DischargeClock::stepChannel(Channel channel) {
  const std::string second = formatNumber(std::int64_t{clock_.localNow().second}, Pattern::Whole);
  if (markers_.text(channel) != second) {
    markers_.setText(channel, second);
    onSecondMarkerChange(channel);
  }
  if (fncTimer_DaySec(state_, clock_) % samplePeriod() == 0) samples_.subSample_Save(channel);
  // Enabling an armed confirmation keeps its countdown, so it fires one second
  // after the first tick that saw the voltage below.
  if (belowEndVolt(channel)) tmrDelay_[channel]->setEnabled(true);
  if (stepped_) stepped_(channel);
}

void DischargeClock::onSecondMarkerChange(Channel channel) {
  ChannelRun& run = state_.Run[channel];
  if (!isTrue(run.Testing)) return;
  ++run.ElapsedSec;
  run.ElapsedText = fncElapsed_Format(run.ElapsedSec);
}

void DischargeClock::onConfirmFire(Channel channel) {
  tmrDelay_[channel]->setEnabled(false);
  if (!isTrue(state_.Run[channel].Testing) || !belowEndVolt(channel)) return;
  state_.Run[channel].EndCause = EndReason::Voltage;
  control_.subTest_End(channel);
  state_.Run[channel].EndReached = kTrue;
}

}  // namespace kelvora
