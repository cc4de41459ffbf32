#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "core/load_tables.h"
#include "core/state.h"
#include "device/transactions.h"

namespace kelvora {

// One step on the line per poll tick for one channel: a status poll, or one step
// of a settings push (control, settings, read-back) or of a control push (control,
// read-back). Counts consecutive failures in RetryCount; from the fourth on they
// set ComError. Accepted replies go into the channel's DeviceStatus.
//
// A step that sends a frame is done when the call returns. A step that reads the
// status is done when the read completes, later, from the event loop; the reply
// is judged and committed then. Either way the StepDone handler is told, once per
// step.
class Sequencer {
 public:
  using StepDone = std::function<void()>;
  using ReadingStored = std::function<void(Channel)>;
  using SettingsTaken = std::function<void(Channel)>;

  Sequencer(State& state, DeviceLink& link);

  void setStepDone(StepDone done) { stepDone_ = std::move(done); }
  // Told the channel after every reply stored into its DeviceStatus, once the
  // read's push (if any) has been judged, before the step is done.
  void setReadingStored(ReadingStored stored) { readingStored_ = std::move(stored); }
  // Told the channel when its load took a settings push: the read-back showed
  // the staged values (any reply, for a Local channel) and no newer request
  // waits, so the channel's settings are what the load does. Before the
  // reading's ReadingStored.
  void setSettingsTaken(SettingsTaken taken) { settingsTaken_ = std::move(taken); }
  // `stage` holds ch's values, staged in the same tick; the step's frames and
  // its read-back take them. Not called again before the step is done.
  void subCOM_Sequence(Channel ch, const RequestStage& stage);

 private:
  enum class Push { Settings, Control };
  // The request count of a push as its first frame went out.
  struct PushStart {
    bool noted = false;
    std::uint32_t count = 0;
  };

  void settingsStep(Channel ch);
  void controlStep(Channel ch);
  // What the status read in flight is for.
  struct Read {
    Channel ch = kCh1;
    bool push = false;  // a read-back, rather than a plain poll
    Push kind = Push::Settings;
    std::uint32_t noted = 0;  // the request count the push started with
  };

  void statusPoll(Channel ch);
  void notePushStart(Channel ch, Push push);
  void readBack(Channel ch, Push push);
  void onStatusRead(ComCode code, const DeviceReply& reply);
  void judgeReadBack(const Read& read, ComCode code, const DeviceReply& reply);
  void stepDone();
  // Whether the load took the push: the reply shows the staged values, or the
  // push was for a Local channel, which takes whatever the load reports.
  static bool readBackMatches(const RequestStage& stage, const DeviceReply& reply, Push push);
  // Counts one failure; true when the count is now above 3 and `code` was stored.
  bool countFailure(ChannelRun& run, ComCode code);
  void accept(Channel ch, const DeviceReply& reply);
  // Clears the push's pending flag unless a newer request came in after
  // `noted`; true when it did.
  bool endPush(Channel ch, Push push, std::uint32_t noted);
  std::uint32_t requestCount(Channel ch, Push push) const;

  PushStart& pushStart(Channel ch, Push push);

  State& state_;
  DeviceLink& link_;
  StepDone stepDone_;
  ReadingStored readingStored_;
  SettingsTaken settingsTaken_;
  Read read_;
  RequestStage stage_{};  // what the step in progress sends and reads back
  PerChannel<std::array<PushStart, 2>> pushStarts_;
};

}  // namespace kelvora
