/*
 * Runs a channel's step program alongside its test. The control's test events start, resume and
 * stop it; in between, each stored reading drives it: limits first, then the owed load-on push,
 * then the step's own end conditions. An end that is met writes the step's line, and advance
 * passes through loops to the next step, whose level enterStep pushes to the load. A program that
 * runs out or hits a limit ends the test through the control, whose end event comes back to stop.
 */
#include "discharge/program_run.h"

#include <algorithm>
#include <cmath>

#include "core/load_tables.h"
#include "core/requests.h"
#include "core/time_text.h"
#include "core/utf8_path.h"
#include "discharge/resistance_pulse.h"
#include "files/test_files.h"
#include "program/program_text.h"

namespace kelvora {
namespace {

// A pulse is a constant-current load, so it shares CC's mode; rests and loops push no load level
// and merely fall through to the same value.
std::int16_t modeOf(StepKind kind) {
  switch (kind) {
    case StepKind::CP: return kModeCP;
    case StepKind::CR: return kModeCR;
    case StepKind::CC:
    case StepKind::Pulse:
    case StepKind::Rest:
    case StepKind::Loop: break;
  }
  return kModeCC;
}

// The setpoint a step pushes: a C-rate becomes amperes of the rated capacity.
double setpointOf(const StepProgram& program, const Step& step) {
  // For example, 0.5 C with a rated capacity of 3 Ah gives 1.5 A.
  if (step.kind == StepKind::CC && step.cRate) return step.value * program.ratedAh;
  return step.kind == StepKind::Rest ? 0 : step.value;
}

// The first step with the label wins. Empty labels are skipped, so an empty target finds nothing
// instead of the first unlabelled step.
std::optional<std::size_t> labelIndex(const StepProgram& program, const std::string& label) {
  for (std::size_t i = 0; i < program.steps.size(); ++i)
    if (!label.empty() && program.steps[i].label == label) return i;
  return std::nullopt;
}

// The text for a step cut short by the end of its test. A limit brings its own text in EndDetail,
// which endTest sets before the control ends the test.
std::string endTextOf(const ChannelRun& run) {
  switch (run.EndCause) {
    case EndReason::None: return std::string(kStepEndByHand);
    case EndReason::Voltage: return std::string(kStepEndVoltage);
    case EndReason::Limit: return run.EndDetail;
    case EndReason::Capacity:
    case EndReason::Energy:
    case EndReason::Time:
    case EndReason::Program: break;
  }
  return std::string(kStepEndTestEnded);
}

std::string stepsFailureText(Channel ch, const std::filesystem::path& file, const std::string& cause) {
  return channelName(ch) + " : ステップファイル " + utf8FromPath(file.filename()) +
         " に書き込めません。(試験は続けます)\n" + cause;
}

}  // namespace

ProgramRun::ProgramRun(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder,
                       DischargeControl& control, SampleLog& samples, const RunMeter& meter, ProgramWrite writeProgram,
                       StepFile::LineAppend append)
    : state_(state),
      clock_(clock),
      prompter_(prompter),
      folder_(std::move(programFolder)),
      control_(control),
      samples_(samples),
      meter_(meter),
      writeProgram_(std::move(writeProgram)),
      files_{StepFile(folder_, append), StepFile(folder_, append), StepFile(folder_, append),
             StepFile(folder_, append)},
      listening_(control_.events().listen([this](const TestTold& told) { onTestEvent(told); })) {}

// The listener captures this object, so it has to be taken off before the object goes away.
ProgramRun::~ProgramRun() { control_.events().forget(listening_); }

void ProgramRun::onTestEvent(const TestTold& told) {
  switch (told.event) {
    case TestEvent::Started: return begin(told.channel);
    case TestEvent::Resumed: return resume(told.channel);
    case TestEvent::Ended: return stop(told.channel);
  }
}

// Both states are cleared even when there is no program, so a plain test shows no steps from the
// channel's previous one.
void ProgramRun::begin(Channel ch) {
  runs_[ch] = Running{};
  state_.StepStages[ch] = StepStage{};
  const std::optional<StepProgram>& program = state_.Programs[ch];
  if (!program || program->steps.empty()) return;
  Running& r = runs_[ch];
  r.on = true;
  // The run works on its own copy, so a program taken for the channel later does not change the
  // steps under a running test.
  r.program = *program;
  r.loops.assign(r.program.steps.size(), 0);
  state_.StepStages[ch].Active = true;
  state_.StepStages[ch].Count = static_cast<std::int32_t>(r.program.steps.size());
  const std::string& base = state_.Run[ch].FileName;
  // A program file that cannot be written is reported, but the steps still run.
  if (writeProgram_) {
    const std::filesystem::path path = folder_ / pathFromUtf8(programFileName(base));
    if (const std::optional<std::string> problem = writeProgram_(path, r.program))
      prompter_.reportError(channelName(ch) + " : " + utf8FromPath(path.filename()) + "\n" + *problem, kAppTitle);
  }
  tellFileFailure(ch, files_[ch].begin(base, clock_.localNow()));
  advance(ch, 0);
}

// The test goes on in its step: a rest rests, any other step pushes its level
// again, a pulse is given up and redone from the level before it.
void ProgramRun::resume(Channel ch) {
  runs_[ch] = Running{};
  state_.StepStages[ch] = StepStage{};
  const std::optional<StepProgram>& program = state_.Programs[ch];
  const std::optional<JournalEntry::Place> place = journalledPlace_ ? journalledPlace_(ch) : std::nullopt;
  // Without a program or a usable place the test goes on with no steps. A loop is refused because
  // advance passes through loops without entering them, so it cannot be a place to stand in.
  if (!program || !place || place->step >= static_cast<std::int32_t>(program->steps.size()) ||
      program->steps[static_cast<std::size_t>(place->step)].kind == StepKind::Loop)
    return;
  Running& r = runs_[ch];
  r.on = true;
  r.program = *program;
  r.loops = place->loops;
  // The journalled counters are fitted to the program's length, since advance indexes them by
  // step.
  r.loops.resize(r.program.steps.size(), 0);
  // One less, because enterStep counts the run up again for this same step.
  r.run = place->run - 1;
  state_.StepStages[ch].Active = true;
  state_.StepStages[ch].Count = static_cast<std::int32_t>(r.program.steps.size());
  tellFileFailure(ch, files_[ch].resume(state_.Run[ch].FileName));
  // enterStep marks the step as starting now, so the journalled start values must be put back
  // after it, not before.
  enterStep(ch, static_cast<std::size_t>(place->step), true);
  const std::int32_t elapsed = state_.Run[ch].ElapsedSec;
  // A start later than the elapsed time would make the time already spent in the step negative.
  r.startSec = std::min(place->startSec, elapsed);
  r.began = place->began;
  r.beforeMs = std::int64_t{elapsed - r.startSec} * 1000;
  r.startAh = place->startAh;
  r.startWh = place->startWh;
  r.startVolt = place->startVolt;
  // With the start voltage known from the journal, the next reading neither overwrites it nor
  // reports a step change.
  r.startVoltKnown = true;
  // The earlier step changes, from the steps file's durations (to the second).
  std::vector<std::int32_t>& changes = state_.StepStages[ch].ChangesSec;
  // Replaces the entry enterStep just added. Durations of 60 and 90 s give 0, 60, 150; the last
  // one is the current step's start and is then set to the exact journalled second.
  changes = {0};
  for (std::int64_t seconds : files_[ch].durations())
    changes.push_back(changes.back() + static_cast<std::int32_t>(std::min<std::int64_t>(seconds, INT32_MAX / 2)));
  changes.back() = r.startSec;
}

void ProgramRun::stop(Channel ch) {
  Running& r = runs_[ch];
  if (!r.on) return;
  // Where the program ended the test from a finished step, that step's line is already written and
  // stepOn is false, so no second line follows.
  if (r.stepOn) finishStep(ch, endTextOf(state_.Run[ch]));
  r.on = false;
  StepStage& stage = state_.StepStages[ch];
  stage.Active = false;
  stage.Rest = false;
}

void ProgramRun::advance(Channel ch, std::size_t index) {
  Running& r = runs_[ch];
  const std::vector<Step>& steps = r.program.steps;
  // Loops that lead only to other loops would keep this turning without reaching a step; the bound
  // ends the test instead.
  for (int turn = 0; turn < kMostLoopTurns; ++turn) {
    if (index >= steps.size()) return endTest(ch, EndReason::Program, {});
    const Step& step = steps[index];
    if (step.kind != StepKind::Loop) return enterStep(ch, index, false);
    std::int32_t& count = r.loops[index];
    // A loop is done when its condition is met or its count is used up, whichever comes first;
    // with neither given it is passed at once. A value of 3 jumps back three times and goes on at
    // the fourth arrival.
    const bool done = (step.until && met(ch, *step.until)) ||
                      (step.value > 0 && count >= static_cast<std::int32_t>(std::lround(step.value))) ||
                      (!step.until && step.value <= 0);
    const std::optional<std::size_t> back = labelIndex(r.program, step.target);
    if (done || !back) {
      // Reset on leaving, so that an outer loop coming round again finds the full count. A loop
      // whose target label does not exist is left the same way.
      count = 0;
      ++index;
    } else {
      ++count;
      index = *back;
    }
  }
  endTest(ch, EndReason::Program, {});
}

void ProgramRun::enterStep(Channel ch, std::size_t index, bool resumed) {
  Running& r = runs_[ch];
  const Step& step = r.program.steps[index];
  const DeviceStatus& status = state_.Status[ch];
  const ChannelRun& run = state_.Run[ch];
  // Until the load has answered once in this test, its current reading is from before the start
  // and counts as 0 A.
  const bool fresh = status.Commits != run.CommitsAtStart;
  // The level before a pulse: the last reading of the step before it.
  r.amps1 = fresh && isTrue(status.LoadOn) ? status.pvAmp : 0;
  r.volts1 = status.pvVolt;
  r.index = index;
  // Counts the steps entered, repeats included, so a step inside a loop gets a new number each
  // time round.
  ++r.run;
  r.stepOn = true;
  r.startSec = run.ElapsedSec;
  r.began = localTimeText(clock_.localNow());
  // The step's duration runs on the steady clock, which a change of the PC's time does not move;
  // the local time above is for the steps file.
  r.sinceMs = clock_.steadyMs();
  r.beforeMs = 0;
  // The meter totals at entry are the base from which the step's own Ah and Wh are taken.
  r.startAh = meter_.ampHours(ch);
  r.startWh = meter_.wattHours(ch);
  r.seen = false;
  r.startVoltKnown = false;
  r.window.clear();
  r.setpoint = setpointOf(r.program, step);
  StepStage& stage = state_.StepStages[ch];
  stage.Label = step.label;
  stage.Number = static_cast<std::int32_t>(index) + 1;
  stage.ChangesSec.push_back(r.startSec);
  if (step.kind == StepKind::Rest) {
    pushRest(ch);
  } else if (step.kind == StepKind::Pulse && resumed) {
    // The level before the pulse again, then the pulse.
    r.pulse = PulseCourse::LevelFirst;
    // The step before is taken by its position in the program. If it held no steady load level of
    // its own, or there is none, the pulse starts from rest.
    const Step* before = index > 0 ? &r.program.steps[index - 1] : nullptr;
    if (before == nullptr || before->kind == StepKind::Rest || before->kind == StepKind::Loop ||
        before->kind == StepKind::Pulse) {
      pushRest(ch);
    } else {
      pushLoad(ch, modeOf(before->kind), setpointOf(r.program, *before), true);
    }
  } else {
    r.pulse = PulseCourse::Switching;
    pushLoad(ch, modeOf(step.kind), r.setpoint, resumed);
  }
  // Not told on a resumption: resume has yet to restore the start values, and placeOf would give
  // the wrong ones.
  if (stepChanged_ && !resumed) stepChanged_(ch);
}

// A load that is off (a rest, or the test's start, whose load-on push waits
// behind the settings push) goes on only once the step's level is taken, so it
// never draws the level it had before. A test taken up again in a step finds
// its load as the program left it, at the step's level: it stays on.
void ProgramRun::pushLoad(Channel ch, std::int16_t mode, double setpoint, bool resumed) {
  StepStage& stage = state_.StepStages[ch];
  stage.Rest = false;
  stage.Mode = mode;
  stage.Data = setpoint;
  requestSettingPush(state_, ch);
  ChannelRun& run = state_.Run[ch];
  Running& r = runs_[ch];
  // Decided before LoadRequest is cleared below, because the decision reads it. The owed load-on
  // is sent by onReadingStored once the settings push is through.
  r.loadOnOwed = switchedFromPc(ch) && (!isTrue(run.LoadRequest) || (isTrue(run.ControlPending) && !resumed));
  // The settings push's control frame keeps the load off meanwhile.
  if (r.loadOnOwed) run.LoadRequest = kFalse;
}

void ProgramRun::pushRest(Channel ch) {
  state_.StepStages[ch].Rest = true;
  // A load-on still owed to the step before would otherwise switch the load on in the middle of
  // the rest.
  runs_[ch].loadOnOwed = false;
  if (switchedFromPc(ch)) requestControlPush(state_, ch, false);
}

// The test switches its load from the PC: its load reports PC control, or (a
// test just taken up again, its load not read yet) the test asked it on.
bool ProgramRun::switchedFromPc(Channel ch) const {
  return isTrue(state_.Status[ch].PCControl) || isTrue(state_.Run[ch].LoadRequest);
}

// Until the pushes are through, a reading may still show the previous level, so it must not be
// judged against the new step.
bool ProgramRun::settled(Channel ch) const {
  const ChannelRun& run = state_.Run[ch];
  return isFalse(run.SettingPending) && isFalse(run.ControlPending) && !runs_[ch].loadOnOwed;
}

void ProgramRun::onReadingStored(Channel ch) {
  Running& r = runs_[ch];
  const ChannelRun& run = state_.Run[ch];
  const DeviceStatus& status = state_.Status[ch];
  // Readings taken with a communication error, or none since the test began, would judge the step
  // on old values.
  if (!r.on || !isTrue(run.Testing) || run.ComError != ComCode::Ok || status.Commits == run.CommitsAtStart) return;
  sampleOnMove(ch);
  // The limits hold for the whole test and come before the step's own ends. When one is reached
  // the test is already over, so nothing more may be done with this reading.
  if (limitReached(ch)) return;
  if (r.loadOnOwed && isFalse(run.SettingPending)) {
    r.loadOnOwed = false;
    requestControlPush(state_, ch, true);
  }
  if (!r.stepOn || !settled(ch)) return;
  const std::int64_t now = clock_.steadyMs();
  const double volts = status.pvVolt;
  // A resumed pulse first waits for a reading at the level before it. That reading gives I1 and V1
  // anew, and only then is the pulse pushed; the reading itself does not count towards the hold.
  if (r.program.steps[r.index].kind == StepKind::Pulse && r.pulse == PulseCourse::LevelFirst) {
    r.amps1 = isTrue(status.LoadOn) ? status.pvAmp : 0;
    r.volts1 = volts;
    r.pulse = PulseCourse::Switching;
    return pushLoad(ch, kModeCC, r.setpoint, false);
  }
  // The first settled reading of the step is the base for its start voltage and for the voltage
  // drop.
  if (!r.seen) {
    r.seen = true;
    r.highest = volts;
    // The journal keeps the step's first reading, for its line after a restart.
    if (!r.startVoltKnown) {
      r.startVolt = volts;
      r.startVoltKnown = true;
      if (stepChanged_) stepChanged_(ch);
    }
  }
  r.lastVolt = volts;
  r.highest = std::max(r.highest, volts);
  // The oldest reading is dropped once the second oldest is itself a full window old, so the front
  // stays just far enough back to span the window.
  r.window.emplace_back(now, volts);
  while (r.window.size() > 2 && now - r.window[1].first >= kSlopeWindowMs) r.window.pop_front();
  judge(ch);
}

void ProgramRun::judge(Channel ch) {
  Running& r = runs_[ch];
  const Step& step = r.program.steps[r.index];
  // The ends are tried in the program's order and the first one met wins. The return matters:
  // takeEnd may already have entered another step, so the step looked at here is no longer the
  // current one. A pulse's own ends come before its hold time.
  for (const StepEnd& end : step.ends) {
    if (met(ch, end)) return takeEnd(ch, end);
  }
  if (step.kind == StepKind::Pulse) judgePulse(ch);
}

// I2 and V2 are the hold's last reading; the hold counts from the first
// reading that shows the load at I2.
void ProgramRun::judgePulse(Channel ch) {
  Running& r = runs_[ch];
  const DeviceStatus& status = state_.Status[ch];
  const std::int64_t now = clock_.steadyMs();
  if (r.pulse == PulseCourse::Switching) {
    r.pulse = PulseCourse::Holding;
    r.holdStartMs = now;
  }
  r.amps2 = status.pvAmp;
  r.volts2 = status.pvVolt;
  const double seconds = r.program.steps[r.index].seconds;
  if (static_cast<double>(now - r.holdStartMs) < seconds * 1000.0) return;
  // The resistance is worked out only if the load shows the pulse's current; otherwise the line is
  // written without one.
  const std::optional<double> milliohm =
      loadShowsAmps(status, r.setpoint) ? pulseMilliohm(r.amps1, r.volts1, r.amps2, r.volts2) : std::nullopt;
  // Built just for its text, so a finished hold reads in the steps file like a step-time end.
  const StepEnd held{StepQuantity::StepTime, StepComparison::AtLeast, seconds, StepAction::Next, {}};
  finishStep(ch, stepEndText(held), milliohm);
  advance(ch, r.index + 1);
}

void ProgramRun::takeEnd(Channel ch, const StepEnd& end) {
  Running& r = runs_[ch];
  // The line is written before moving on, because enterStep overwrites the start values it is
  // computed from.
  finishStep(ch, stepEndText(end));
  switch (end.action) {
    case StepAction::Next: return advance(ch, r.index + 1);
    // A label that is not in the program falls back to the next step.
    case StepAction::Goto: return advance(ch, labelIndex(r.program, end.target).value_or(r.index + 1));
    case StepAction::Stop: return endTest(ch, EndReason::Program, end.target);
  }
}

bool ProgramRun::limitReached(Channel ch) {
  const Running& r = runs_[ch];
  const StepLimits& limits = r.program.limits;
  const DeviceStatus& status = state_.Status[ch];
  // The lowest voltage is watched only under a settled load, so a rest or a level still being
  // switched does not trip it.
  const bool underLoad = !state_.StepStages[ch].Rest && isTrue(status.LoadOn) && settled(ch);
  // A limit of 0 is off. A reading equal to the lowest voltage goes on, while time and Ah end the
  // test as soon as they reach their limit.
  if (limits.lowestVolt > 0 && underLoad && status.pvVolt < limits.lowestVolt) {
    endTest(ch, EndReason::Limit, std::string(kStepEndLowestVolt));
  } else if (limits.longestSec > 0 && state_.Run[ch].ElapsedSec >= limits.longestSec) {
    endTest(ch, EndReason::Limit, std::string(kStepEndLongestTime));
  } else if (limits.mostAh > 0 && meter_.ampHours(ch) >= limits.mostAh) {
    endTest(ch, EndReason::Limit, std::string(kStepEndMostAh));
  } else {
    return false;
  }
  return true;
}

// As every automatic end: the cause first, so that whoever is told sees it.
void ProgramRun::endTest(Channel ch, EndReason reason, const std::string& detail) {
  ChannelRun& run = state_.Run[ch];
  run.EndCause = reason;
  run.EndDetail = detail;
  control_.subTest_End(ch);
  run.EndReached = kTrue;
}

void ProgramRun::finishStep(Channel ch, const std::string& endText, std::optional<double> milliohm) {
  Running& r = runs_[ch];
  // Cleared first, so that stop does not write the same step again when the test ends right after
  // it.
  r.stepOn = false;
  const Step& step = r.program.steps[r.index];
  StepRecord record;
  record.number = r.run;
  record.label = step.label;
  record.kind = step.kind;
  record.setpoint = r.setpoint;
  record.start = r.began;
  record.end = localTimeText(clock_.localNow());
  // Cut to whole seconds: 59,900 ms is written as 59.
  record.seconds = stepMs(ch) / 1000;
  record.endText = endText;
  // With 1.25 Ah on the meter now and 1.00 Ah at entry, the step took 0.25 Ah.
  record.ampHours = meter_.ampHours(ch) - r.startAh;
  record.wattHours = meter_.wattHours(ch) - r.startWh;
  record.testAmpHours = meter_.ampHours(ch);
  // A step that ended before its first settled reading has no voltages of its own, so the load's
  // latest reading stands in.
  record.startVolt = r.startVoltKnown ? r.startVolt : state_.Status[ch].pvVolt;
  record.endVolt = r.seen ? r.lastVolt : state_.Status[ch].pvVolt;
  record.milliohm = milliohm;
  tellFileFailure(ch, files_[ch].add(record));
}

std::int64_t ProgramRun::stepMs(Channel ch) const {
  const Running& r = runs_[ch];
  // After a resumption beforeMs holds the time from before it: 30,000 ms then and 5,000 ms since
  // make 35,000.
  return r.beforeMs + clock_.steadyMs() - r.sinceMs;
}

std::optional<double> ProgramRun::quantity(Channel ch, StepQuantity q) const {
  const Running& r = runs_[ch];
  switch (q) {
    // Voltage quantities have no value until the step has a settled reading; the times and meter
    // totals have one at once.
    case StepQuantity::Voltage: return r.seen ? std::optional<double>(r.lastVolt) : std::nullopt;
    case StepQuantity::StepTime: return static_cast<double>(stepMs(ch)) / 1000.0;
    case StepQuantity::StepAh: return meter_.ampHours(ch) - r.startAh;
    case StepQuantity::StepWh: return meter_.wattHours(ch) - r.startWh;
    case StepQuantity::TestAh: return meter_.ampHours(ch);
    case StepQuantity::TestWh: return meter_.wattHours(ch);
    case StepQuantity::VoltageDrop: return r.seen ? std::optional<double>(r.highest - r.lastVolt) : std::nullopt;
    case StepQuantity::VoltageSlope: {
      if (r.window.size() < 2) return std::nullopt;
      const auto& [fromMs, fromVolt] = r.window.front();
      const auto& [toMs, toVolt] = r.window.back();
      // Shorter spans give no slope, so noise between two close readings cannot end a step.
      if (toMs - fromMs < kSlopeWindowMs) return std::nullopt;
      // In volts per second, negative while falling: from 3.70 V to 3.58 V in 60 s is -0.002.
      return (toVolt - fromVolt) / (static_cast<double>(toMs - fromMs) / 1000.0);
    }
  }
  return std::nullopt;
}

bool ProgramRun::met(Channel ch, const StepEnd& end) const {
  const std::optional<double> value = quantity(ch, end.quantity);
  // A quantity without a value meets neither comparison; a value equal to the bound meets both.
  if (!value) return false;
  return end.comparison == StepComparison::AtMost ? *value <= end.value : *value >= end.value;
}

// A line also whenever the voltage moved by the program's ΔV since the last
// line; the sample gate still lets one line a second through.
void ProgramRun::sampleOnMove(Channel ch) {
  const double delta = runs_[ch].program.sampleDeltaVolt;
  if (delta <= 0) return;
  const std::optional<double> last = samples_.lastLineVolt(ch);
  // Measured from the last written line, not the last reading, so a slow drift adds up until it
  // reaches the step. Without a line yet there is nothing to compare.
  if (last && std::abs(state_.Status[ch].pvVolt - *last) >= delta) samples_.subSample_Save(ch);
}

void ProgramRun::tellFileFailure(Channel ch, const std::optional<std::string>& cause) {
  Running& r = runs_[ch];
  // Told once per run of the program, as begin and resume clear the flag; a full disk would
  // otherwise raise a box at each step.
  if (!cause || r.fileTold) return;
  r.fileTold = true;
  prompter_.reportError(stepsFailureText(ch, files_[ch].path(), *cause), kAppTitle);
}

// The counterpart of resume: what is given here is what resume needs to go on in the same step.
// Without a running program there is no place.
std::optional<JournalEntry::Place> ProgramRun::placeOf(Channel ch) const {
  const Running& r = runs_[ch];
  if (!r.on) return std::nullopt;
  return JournalEntry::Place{static_cast<std::int32_t>(r.index),
                             r.run,
                             r.loops,
                             r.startSec,
                             r.began,
                             r.startAh,
                             r.startWh,
                             r.startVoltKnown ? r.startVolt : state_.Status[ch].pvVolt};
}

}  // namespace kelvora
