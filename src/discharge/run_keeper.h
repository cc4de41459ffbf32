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
#include "files/run_journal.h"

namespace kelvora {

inline constexpr const char* kJournalSaveError = "Error : fncRunJournal_Save";

// Keeps the run journal true, so that a program that went away (a crash, a kill,
// the end of a session) picks its tests up again when it comes back. The journal
// is written when a test starts or ends and when an ended test's load-off push
// has been taken; never on a clock tick. An ended test whose load the PC
// switched stays in the journal, as ending, until its load reports off, so a
// restart in between still switches the load off.
class RunKeeper {
 public:
  // watch: a timer of the keeper's own, running while a load-off is awaited.
  RunKeeper(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder,
            DischargeControl& control, Timer& watch);
  ~RunKeeper();
  RunKeeper(const RunKeeper&) = delete;
  RunKeeper& operator=(const RunKeeper&) = delete;

  // At start-up, after the settings are read: the journal's tests set their
  // channels' communication on and their own test settings (end voltage, mode,
  // setpoint, address, group). True when any was journalled: then nobody is
  // asked before communication starts, since the operator agreed when the test
  // began. A damaged journal is reported and switches nothing on.
  bool prepareChannels();
  // Once the channels' switches are restored: resumes each journalled test into
  // its own file, or, when its file cannot take it, tells the operator and
  // switches its load off.
  void resumeTests();

  // The set of running tests changed (DischargeControl tells).
  void onTestsChanged();
  // Whether any test runs or any load-off is still awaited.
  bool anyTestRunning() const;
  // Told after every journal write whether any test runs (or ends) then.
  void setRunningChanged(std::function<void(bool)> changed) { runningChanged_ = std::move(changed); }

 private:
  std::optional<JournalEntry> entryForNewTest(Channel channel) const;
  void refuse(const JournalEntry& entry, const std::string& why);
  void onWatch();
  void save();

  State& state_;
  const Clock& clock_;
  Prompter& prompter_;
  std::filesystem::path folder_;
  RunJournal journal_;
  DischargeControl& control_;
  Timer& watch_;
  PerChannel<std::optional<JournalEntry>> entries_;
  bool resuming_ = false;
  std::function<void(bool)> runningChanged_;
};

}  // namespace kelvora
