#pragma once
#include <functional>

#include "core/clock.h"
#include "core/state.h"
#include "core/timer.h"
#include "core/views.h"
#include "discharge/discharge_control.h"
#include "files/sample_log.h"

namespace kelvora {

// The test clock: every 500 ms it counts the elapsed seconds of each running
// test, triggers its sample lines and watches its voltage against the end
// voltage. A voltage below the end voltage arms a one-second confirmation; if it
// is still below when that fires, the test ends as by its end button. A reading
// taken during an internal-resistance pulse (Pulse.Active) is at the pulse's
// current, not the test's, and arms nothing; nor does one of a program's rest,
// the load off and the cell's voltage rising.
//
// The constructor sets the timers' periods and handlers; start() starts the clock.
class DischargeClock {
 public:
  static constexpr std::int32_t kTickMs = 500;
  static constexpr std::int32_t kConfirmMs = 1000;

  DischargeClock(State& state, const Clock& clock, SecondMarkerView& markers, SampleLog& samples,
                 DischargeControl& control, Timer& tmrSecond, PerChannel<Timer*> tmrDelay);
  ~DischargeClock();
  DischargeClock(const DischargeClock&) = delete;
  DischargeClock& operator=(const DischargeClock&) = delete;

  void start();
  // Told the channel after each clock step of its running test (counted,
  // sampled and watched).
  void setChannelStepped(std::function<void(Channel)> stepped) { stepped_ = std::move(stepped); }

  // tmrSecond: one clock step for every running channel.
  void onSecondTick();
  // lblSecondCheck changed: one elapsed second for a running test.
  void onSecondMarkerChange(Channel channel);
  // tmrDelay fired: ends the test when its voltage is still below the end voltage.
  void onConfirmFire(Channel channel);

 private:
  void stepChannel(Channel channel);
  // The channel's fresh reading is below its end voltage.
  bool belowEndVolt(Channel channel) const;
  // SampleTime as the trigger's period; a setting of 0 or below acts as 1.
  std::int32_t samplePeriod() const;

  State& state_;
  const Clock& clock_;
  SecondMarkerView& markers_;
  SampleLog& samples_;
  DischargeControl& control_;
  Timer& tmrSecond_;
  PerChannel<Timer*> tmrDelay_;
  std::function<void(Channel)> stepped_;
};

}  // namespace kelvora
