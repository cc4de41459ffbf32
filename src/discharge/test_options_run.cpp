#include "discharge/test_options_run.h"

namespace kelvora {
namespace {

PerChannel<ResistancePulse> makePulses(State& state, const Clock& clock, Prompter& prompter, const RunMeter& meter,
                                       const std::filesystem::path& folder, const ResistanceLog::LineAppend& append) {
  return {ResistancePulse(state, clock, prompter, meter, Channel{0}, folder, append),
          ResistancePulse(state, clock, prompter, meter, Channel{1}, folder, append),
          ResistancePulse(state, clock, prompter, meter, Channel{2}, folder, append),
          ResistancePulse(state, clock, prompter, meter, Channel{3}, folder, append)};
}

}  // namespace

TestOptionsRun::TestOptionsRun(State& state, const Clock& clock, Prompter& prompter,
                               std::filesystem::path programFolder, DischargeControl& control,
                               DischargeClock& dischargeClock, ResistanceLog::LineAppend append)
    : state_(state),
      clock_(clock),
      control_(control),
      dischargeClock_(dischargeClock),
      meter_(state),
      pulses_(makePulses(state, clock, prompter, meter_, programFolder, append)),
      listening_(control_.events().listen([this](const TestTold& told) { onTestEvent(told); })) {
  dischargeClock_.setChannelStepped([this](Channel ch) { onClockStep(ch); });
}

TestOptionsRun::~TestOptionsRun() {
  control_.events().forget(listening_);
  dischargeClock_.setChannelStepped(nullptr);
}

void TestOptionsRun::onTestEvent(const TestTold& told) {
  const Channel ch = told.channel;
  ResistancePulse& pulse = pulses_[ch];
  switch (told.event) {
    case TestEvent::Started:
      meter_.start(ch);
      loadTimes_[ch] = LoadTime{};
      pulse.testBegan(false);
      break;
    case TestEvent::Resumed:
      meter_.start(ch, told.soFar);
      loadTimes_[ch] = LoadTime{.beforeMs = std::int64_t{state_.Run[ch].ElapsedSec} * 1000};
      pulse.testBegan(true);
      break;
    case TestEvent::Ended:
      pulse.testEnded();
      break;
  }
}

// The capacity and energy ends only rise with each reading: no confirmation.
// The time end is looked at on each reading too, and on each clock step.
void TestOptionsRun::onReadingStored(Channel ch) {
  const std::int64_t nowMs = clock_.steadyMs();
  meter_.onReadingStored(ch, nowMs);
  const ChannelRun& run = state_.Run[ch];
  const DeviceStatus& status = state_.Status[ch];
  LoadTime& load = loadTimes_[ch];
  if (!load.counting && isTrue(run.Testing) && run.ComError == ComCode::Ok && status.Commits != run.CommitsAtStart &&
      isTrue(status.LoadOn)) {
    load.counting = true;
    load.sinceMs = nowMs;
  }
  const TestOptions& o = state_.Options[ch];
  if (isTrue(run.Testing)) {
    if (o.EndCapacityAh > 0 && meter_.ampHours(ch) >= o.EndCapacityAh) {
      end(ch, EndReason::Capacity);
    } else if (o.EndEnergyWh > 0 && meter_.wattHours(ch) >= o.EndEnergyWh) {
      end(ch, EndReason::Energy);
    } else if (timeUp(ch)) {
      end(ch, EndReason::Time);
    }
  }
  pulses_[ch].onReadingStored();
}

void TestOptionsRun::onClockStep(Channel ch) {
  if (timeUp(ch)) return end(ch, EndReason::Time);
  pulses_[ch].onClockStep();
}

bool TestOptionsRun::timeUp(Channel ch) const {
  const std::int32_t endSec = state_.Options[ch].EndTimeSec;
  const LoadTime& load = loadTimes_[ch];
  return endSec > 0 && load.counting && load.beforeMs + clock_.steadyMs() - load.sinceMs >= std::int64_t{endSec} * 1000;
}

bool TestOptionsRun::givePulsesUp() {
  bool any = false;
  for (Channel ch : kChannels) {
    const PulseState& pulse = state_.Pulse[ch];
    givingUp_[ch] = pulse.Active || pulse.Override;
    if (!givingUp_[ch]) continue;
    pulses_[ch].testEnded();
    any = true;
  }
  return any;
}

bool TestOptionsRun::pulsesGivingUp() const {
  for (Channel ch : kChannels)
    if (givingUp_[ch] && !isFalse(state_.Run[ch].SettingPending)) return true;
  return false;
}

// As the end voltage ends a test: the cause is set first, so that whoever is
// told of the end sees it.
void TestOptionsRun::end(Channel ch, EndReason cause) {
  state_.Run[ch].EndCause = cause;
  control_.subTest_End(ch);
  state_.Run[ch].EndReached = kTrue;
}

}  // namespace kelvora
