#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"
#include "core/timer.h"
#include "discharge/discharge_control.h"
#include "discharge/run_meter.h"
#include "files/run_journal.h"
#include "files/sample_resume.h"

namespace kelvora {

inline constexpr const char* kJournalSaveError =
    "試験記録 kelvora-journal.txt を保存できません。プログラムが止まると、試験を再開できないことがあります。";

// Keeps the run journal true, so that a program that went away (a crash, a kill,
// the end of a session) picks its tests up again when it comes back. The journal
// is written when a test starts (or, its file without a data line then, once the
// file has one) or ends, when its load took a settings push that
// changed what the test does (setpoint, end voltage, limits, control), and when
// an ended test's load-off push has been taken; never on a clock tick. Each
// write notes the run meter's figures and the time. An ended test whose load the
// PC switched stays in the journal, as ending, until its load reports off, so a
// restart in between still switches the load off.
class RunKeeper {
 public:
  // watch: a timer of the keeper's own, running while a load-off or a test's
  // first sample line is awaited.
  // How long a resumed test's load may stay silent before the operator is told.
  static constexpr std::int64_t kAnswerMs = 10'000;

  RunKeeper(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder,
            DischargeControl& control, Timer& watch);
  ~RunKeeper();
  RunKeeper(const RunKeeper&) = delete;
  RunKeeper& operator=(const RunKeeper&) = delete;

  // At start-up, after the settings and the 試験条件 are read: the journal's
  // tests set their channels' communication on and their own test settings
  // (end voltage, mode, setpoint, limits, control, address, group) and
  // options. True when any was journalled: then nobody is asked before
  // communication starts, since the operator agreed when the test began. A
  // journal that is no journal at all is reported and switches nothing on; a
  // line that cannot be read is reported, and its channel's communication goes
  // on so that its load is switched off if it reports on under PC control.
  bool prepareChannels();
  // Once the channels' switches are restored: resumes each journalled test into
  // its own file, or, when its file cannot take it, tells the operator and
  // switches its load off.
  void resumeTests();

  // The set of running tests changed (DischargeControl's events tell).
  void onTestsChanged();
  // The channel's load took a settings push (PollScheduler::setSettingsTaken).
  void onSettingsTaken(Channel channel);
  // Where each journal write takes the tests' charge and energy from.
  void setMeter(const RunMeter& meter) { meter_ = &meter; }
  // Where each journal write takes a running test's program place from;
  // nothing for a test without a program.
  void setPlaceOf(std::function<std::optional<JournalEntry::Place>(Channel)> placeOf) { placeOf_ = std::move(placeOf); }
  // A running program changed its step: the journal is written with its place.
  void onStepChanged() { save(); }
  // The place the journal held at start-up for the channel's test; nothing
  // for a test without one.
  std::optional<JournalEntry::Place> journalledPlace(Channel channel) const {
    return entries_[channel] ? entries_[channel]->place : std::nullopt;
  }
  // Told after every journal write whether any test runs (or ends) then, one
  // still waiting for its first sample line too.
  void setRunningChanged(std::function<void(bool)> changed) { runningChanged_ = std::move(changed); }
  // Asked, before a test is taken up again, where its sample file stands; nothing
  // for a file without a data line. The test's clock counts on from there: the
  // time the program was away is no time it saw the load.
  void setLastSampleOf(std::function<std::optional<SampleFilePoint>(const std::filesystem::path&)> lastSample) {
    lastSampleOf_ = std::move(lastSample);
  }
  // Told the channel of a journalled test that could not be taken up again (refused,
  // or its journal line damaged), after its box.
  void setResumeRefused(std::function<void(Channel)> refused) { resumeRefused_ = std::move(refused); }

 private:
  std::optional<JournalEntry> entryForNewTest(Channel channel) const;
  // What the test does now by its channel's settings, as a push the load took leaves them.
  void takeSettings(JournalEntry& entry) const;
  void takeDamaged(const RunJournal::ReadResult& read);
  void refuse(const JournalEntry& entry, const std::string& why);
  std::int32_t resumedElapsed(const JournalEntry& entry, const std::filesystem::path& file);
  void onWatch();
  void watchSilentLoads();
  void switchOffUnread();
  bool awaitingFirstLine(Channel ch) const;
  bool watchNeeded() const;
  // fresh: entries made just now, for tests whose meter has not started yet.
  void save(const PerChannel<bool>& fresh = {});

  State& state_;
  const Clock& clock_;
  Prompter& prompter_;
  std::filesystem::path folder_;
  RunJournal journal_;
  DischargeControl& control_;
  Timer& watch_;
  PerChannel<std::optional<JournalEntry>> entries_;
  // Steady time each resumed test was taken up, until its load first answers.
  PerChannel<std::optional<std::int64_t>> awaitingAnswer_;
  // Channels whose journal line could not be read, their loads not yet seen.
  PerChannel<bool> unread_;
  const RunMeter* meter_ = nullptr;
  bool resuming_ = false;
  std::function<std::optional<JournalEntry::Place>(Channel)> placeOf_;
  std::function<void(bool)> runningChanged_;
  std::function<std::optional<SampleFilePoint>(const std::filesystem::path&)> lastSampleOf_;
  std::function<void(Channel)> resumeRefused_;
  TestEvents::Ticket listening_;
};

}  // namespace kelvora
