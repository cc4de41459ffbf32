#pragma once
#include <filesystem>
#include <functional>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"
#include "discharge/discharge_clock.h"
#include "discharge/discharge_control.h"
#include "discharge/resistance_pulse.h"
#include "discharge/run_meter.h"

namespace kelvora {

// What a running test does with its 試験条件 (state.Options): the run meter, the
// ends by capacity, energy and time, and the internal-resistance pulses. It
// listens to DischargeControl's test events (a test taken up again goes on
// from its file's figures so far) and follows the clock's steps; the owner
// tells it every stored reading (PollScheduler::setReadingStored
// wired to onReadingStored). With every option off it ends nothing and pushes
// nothing.
class TestOptionsRun {
 public:
  TestOptionsRun(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder,
                 DischargeControl& control, DischargeClock& dischargeClock,
                 ResistanceLog::LineAppend append = fncFile_LineAppend);
  ~TestOptionsRun();
  TestOptionsRun(const TestOptionsRun&) = delete;
  TestOptionsRun& operator=(const TestOptionsRun&) = delete;

  void onReadingStored(Channel ch);

  const RunMeter& meter() const { return meter_; }

  // The program closes: every pulse under way is given up and its load sent the
  // test's own current. True when any was, so the close waits for its read-back.
  bool givePulsesUp();
  // Whether a push of givePulsesUp still awaits its read-back's verdict.
  bool pulsesGivingUp() const;

 private:
  // After an end (any cause, by hand too) the pulse is let go.
  void onTestEvent(const TestTold& told);
  void onClockStep(Channel ch);
  void end(Channel ch, EndReason cause);
  // The load's time of the channel's test has reached its time end.
  bool timeUp(Channel ch) const;

  // The load's time of a running test on the steady clock: from its first
  // reading that shows the load on (the test clock counts its first second as
  // soon as the test starts), plus what its file held when it was taken up again.
  struct LoadTime {
    bool counting = false;
    std::int64_t sinceMs = 0;
    std::int64_t beforeMs = 0;
  };

  State& state_;
  const Clock& clock_;
  DischargeControl& control_;
  DischargeClock& dischargeClock_;
  RunMeter meter_;
  PerChannel<ResistancePulse> pulses_;
  TestEvents::Ticket listening_;
  PerChannel<bool> givingUp_{};
  PerChannel<LoadTime> loadTimes_{};
};

}  // namespace kelvora
