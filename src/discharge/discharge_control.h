#pragma once
#include <functional>

#include "core/prompter.h"
#include "core/state.h"
#include "core/views.h"
#include "discharge/test_events.h"
#include "files/sample_log.h"

namespace kelvora {

// Starting and ending discharge tests, per channel and as a group behind CH1.
// The window routes its cmdStart, cmdEnd and chkSync arrays here; the end-voltage
// watch calls subTest_End.
class DischargeControl {
 public:
  DischargeControl(State& state, Prompter& prompter, FileNameBoxView& fileNames, SampleLog& samples);
  DischargeControl(const DischargeControl&) = delete;
  DischargeControl& operator=(const DischargeControl&) = delete;

  // cmdStart: asks, starts; CH1 then offers every following channel in turn.
  void onStartClick(Channel channel);
  // cmdEnd: asks, ends; CH1 then offers every following running channel,
  // whatever the answer to its own question.
  void onEndClick(Channel channel);
  // chkSync: 1 ticked, 0 unticked, 2 grayed (leaves Sync as it is).
  void onSyncClick(Channel channel, int boxValue);

  // Start and end without questions. A start whose file cannot be made (its
  // name refused, or the system's failure) starts nothing and says why in an
  // error box.
  void subTest_Start(Channel channel);
  void subTest_End(Channel channel);
  // Takes a test up again that was running when the program went away: its
  // file (base name, made already) goes on, its clock counts from elapsedSec, the
  // end-voltage watch waits for the load's next reading, a load the test
  // switched from the PC is asked to stay on, and the file name box shows the
  // base name.
  void resumeTest(Channel channel, const std::string& baseName, std::int32_t elapsedSec, bool pcControl);

  // Every part that follows the tests listens here: each is told after a test
  // started, was taken up again or ended (any end: an ended test's EndCause is
  // set before subTest_End is called).
  TestEvents& events() { return events_; }
  // The sample files the tests write into.
  const SampleLog& samples() const { return samples_; }
  // What an ended test leaves: its result, handed to every listener of the end
  // (endedTestResult, wired by the owner); its grade goes into the
  // run's EndGrade before anyone is told.
  void setResultOf(std::function<std::optional<TestResult>(Channel)> resultOf) { resultOf_ = std::move(resultOf); }
  // What the sample file of a test taken up again holds so far, handed to every
  // listener of the resumption.
  void setSoFarOf(std::function<RunMeter::SoFar(Channel)> soFarOf) { soFarOf_ = std::move(soFarOf); }

 private:
  // Copies a non-empty name box into FileName, refuses a program the channel
  // cannot run (one box with every refusal), asks the start question, and
  // for an end voltage of 0 then whether to start a test that no voltage ends;
  // an empty box gets its message instead. True when the operator said yes.
  bool confirmStart(Channel channel);
  bool askEnd(Channel channel);
  // subTest_End from a button: a test ended by hand has not reached its end voltage.
  void endByHand(Channel channel);
  bool followsChannel1(Channel channel) const;

  State& state_;
  Prompter& prompter_;
  FileNameBoxView& fileNames_;
  SampleLog& samples_;
  TestEvents events_;
  std::function<std::optional<TestResult>(Channel)> resultOf_;
  std::function<RunMeter::SoFar(Channel)> soFarOf_;
};

}  // namespace kelvora
