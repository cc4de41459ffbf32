#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/state.h"
#include "discharge/test_events.h"
#include "files/sample_log.h"
#include "files/sample_sink.h"
#include "history/history_test.h"
#include "history/history_writer.h"
#include "ui/past_capacities.h"

namespace kelvora {

// Keeps every test in the history as it goes: its row when its sample file is
// made (running), again when it is taken up after a restart, and completed from
// its file and the result its end is handed when it ends. A sink of the sample
// log and a listener of the test events; nothing here waits for the database,
// the writer only queues.
class HistoryRecorder : public SampleSink {
 public:
  // Told on the writer's thread of a channel's cell and its latest earlier
  // tests, latest first (at most three), when its test starts or is taken up.
  using PastTold = std::function<void(Channel, const std::string& cell, const std::vector<PastCapacity>&)>;

  HistoryRecorder(const State& state, const Clock& clock, std::filesystem::path programFolder, std::string bench,
                  HistoryWriter& writer, const SampleLog& samples);

  void setPastTold(PastTold told) { pastTold_ = std::move(told); }

  void sampleFileStarted(Channel channel, const std::string& fileName) override;
  void sampleLineWritten(Channel channel, std::string_view line) override;
  void onTestEvent(const TestTold& told);

 private:
  TestRow runningRow(Channel channel, const std::string& fileName, std::string started) const;
  void askPast(Channel channel, const TestRow& row);

  const State& state_;
  const Clock& clock_;
  std::filesystem::path folder_;
  std::string bench_;
  HistoryWriter& writer_;
  const SampleLog& samples_;
  PerChannel<TestRow> rows_;  // the running test's row of each channel
  PastTold pastTold_;
};

}  // namespace kelvora
