#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"
#include "discharge/discharge_control.h"
#include "discharge/run_meter.h"
#include "files/run_journal.h"
#include "files/sample_log.h"
#include "files/step_file.h"

namespace kelvora {

// A channel's 試験プログラム (state.Programs) at run time. At 開始 a channel
// with a program takes a copy of it and runs its steps: each step's mode and
// setpoint are a settings push verified by its read-back (state.StepStages,
// which stageRequest stages in place of the channel's own), a rest a control
// push with the load off (the test runs on) and the load on again at the next
// step, a pulse I2 for its seconds after the step before it, measured as the
// 試験条件 pulse measures it (pulseMilliohm). A step's ends are judged on each
// reading stored once its pushes were taken, the first one met taken; a loop
// step goes back to its label its count of times, or until its condition holds
// on the figures of the step before it. The safety limits end the test on any
// reading: the lowest voltage on a reading under load, the longest time by the
// test clock, the most Ah by the run meter. Each step run is a line of
// `<base>_steps.csv`; the program is written beside the sample file at the
// start (`<base>_program.txt`, through the function handed in).
//
// dV/dt is the voltage's change over the step's readings of the last
// kSlopeWindowMs, judged once the step has readings that far apart.
//
// It listens to the test events after TestOptionsRun (whose meter it reads) and
// is told every stored reading after it. Without a program it does nothing.
class ProgramRun {
 public:
  static constexpr std::int64_t kSlopeWindowMs = 30'000;
  // Loop steps followed at one step change before the program is taken as broken.
  static constexpr int kMostLoopTurns = 10'000;

  // Writes the program as it runs beside the sample file; the error's text, or nothing.
  using ProgramWrite = std::function<std::optional<std::string>(const std::filesystem::path&, const StepProgram&)>;

  ProgramRun(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder,
             DischargeControl& control, SampleLog& samples, const RunMeter& meter, ProgramWrite writeProgram,
             StepFile::LineAppend append = appendLineWithCause);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  void onReadingStored(Channel ch);

  // Where the channel's program stands, for the journal; nothing without one.
  std::optional<JournalEntry::Place> placeOf(Channel ch) const;
  // Where the journal left a test taken up again (RunKeeper::journalledPlace).
  void setJournalledPlace(std::function<std::optional<JournalEntry::Place>(Channel)> place) {
    journalledPlace_ = std::move(place);
  }
  // Told after each step change (RunKeeper::onStepChanged).
  void setStepChanged(std::function<void(Channel)> changed) { stepChanged_ = std::move(changed); }

 private:
  // A pulse step's course: the level before it (only when taken up again),
  // the push of I2, the hold.
  enum class PulseCourse { LevelFirst, Switching, Holding };

  struct Running {
    bool on = false;      // a program runs the channel's test
    bool stepOn = false;  // its step runs (false once it ended, before the next)
    StepProgram program;
    std::size_t index = 0;
    std::vector<std::int32_t> loops;
    std::int32_t run = 0;
    double setpoint = 0;
    bool loadOnOwed = false;
    std::int32_t startSec = 0;
    std::string began;
    std::int64_t sinceMs = 0;
    std::int64_t beforeMs = 0;
    double startAh = 0;
    double startWh = 0;
    bool seen = false;
    bool startVoltKnown = false;
    double startVolt = 0;
    double lastVolt = 0;
    double highest = 0;
    std::deque<std::pair<std::int64_t, double>> window;
    PulseCourse pulse = PulseCourse::Switching;
    double amps1 = 0;
    double volts1 = 0;
    double amps2 = 0;
    double volts2 = 0;
    std::int64_t holdStartMs = 0;
    bool fileTold = false;
  };

  void onTestEvent(const TestTold& told);
  void begin(Channel ch);
  void resume(Channel ch);
  void stop(Channel ch);
  // Steps on from `index`, through the loop steps there, to the next step that runs.
  void advance(Channel ch, std::size_t index);
  void enterStep(Channel ch, std::size_t index, bool resumed);
  void pushLoad(Channel ch, std::int16_t mode, double setpoint, bool resumed);
  void pushRest(Channel ch);
  bool switchedFromPc(Channel ch) const;
  bool settled(Channel ch) const;
  void judge(Channel ch);
  void judgePulse(Channel ch);
  bool limitReached(Channel ch);
  void endTest(Channel ch, EndReason reason, const std::string& detail);
  // The running step's line, ended with `endText`.
  void finishStep(Channel ch, const std::string& endText, std::optional<double> milliohm = std::nullopt);
  void takeEnd(Channel ch, const StepEnd& end);
  std::optional<double> quantity(Channel ch, StepQuantity q) const;
  bool met(Channel ch, const StepEnd& end) const;
  std::int64_t stepMs(Channel ch) const;
  void sampleOnMove(Channel ch);
  void tellFileFailure(Channel ch, const std::optional<std::string>& cause);

  State& state_;
  const Clock& clock_;
  Prompter& prompter_;
  std::filesystem::path folder_;
  DischargeControl& control_;
  SampleLog& samples_;
  const RunMeter& meter_;
  ProgramWrite writeProgram_;
  PerChannel<Running> runs_;
  PerChannel<StepFile> files_;
  std::function<std::optional<JournalEntry::Place>(Channel)> journalledPlace_;
  std::function<void(Channel)> stepChanged_;
  TestEvents::Ticket listening_;
};

}  // namespace kelvora
