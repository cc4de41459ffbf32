#include "app/history_recorder.h"

#include "core/cell_grade.h"
#include "core/time_text.h"
#include "core/utf8_path.h"
#include "files/sample_resume.h"
#include "history/earlier_tests.h"
#include "files/test_files.h"
#include "history/sample_row.h"

namespace kelvora {

HistoryRecorder::HistoryRecorder(const State& state, const Clock& clock, std::filesystem::path programFolder,
                                 std::string bench, HistoryWriter& writer, const SampleLog& samples)
    : state_(state),
      clock_(clock),
      folder_(std::move(programFolder)),
      bench_(std::move(bench)),
      writer_(writer),
      samples_(samples) {}

TestRow HistoryRecorder::runningRow(Channel channel, const std::string& fileName, std::string started) const {
  const ChannelSetting& setting = state_.Setting[channel];
  TestRow row = keyOfSampleFile(sampleFilePath(folder_, fileName));
  row.bench = bench_;
  row.channel = channel.number();
  row.address = setting.Address;
  const auto& models = state_.Tables.ModelName;
  if (setting.UseModel >= 0 && static_cast<std::size_t>(setting.UseModel) < models.size())
    row.model = models[static_cast<std::size_t>(setting.UseModel)];
  row.started = std::move(started);
  row.state = TestState::Running;
  return row;
}

// The row is saved with the file's first data line, which names the test.
void HistoryRecorder::sampleFileStarted(Channel channel, const std::string& fileName) {
  rows_[channel] = runningRow(channel, fileName, historyStampOf(clock_.localNow()));
}

void HistoryRecorder::sampleLineWritten(Channel channel, std::string_view line) {
  TestRow& row = rows_[channel];
  if (!row.firstLine.empty() || row.filePath.empty()) return;
  const std::optional<std::string> stamp = dataLineStamp(line);
  if (!stamp) return;
  row.firstLine = *stamp;
  row.settings = settingsOfLine(line).value_or(TestSettings{});
  writer_.save(row, false);
  askPast(channel, row);
}

void HistoryRecorder::onTestEvent(const TestTold& told) {
  const Channel channel = told.channel;
  const ChannelRun& run = state_.Run[channel];
  switch (told.event) {
    case TestEvent::Started:
      // The row came with the sample file: the start writes its first sample.
      return;
    case TestEvent::Resumed: {
      // The file's first line says when the test began.
      const std::string& first = samples_.firstLine(channel);
      const auto stamp = dataLineStamp(first);
      rows_[channel] = runningRow(channel, run.FileName, stamp ? historyStampOf(*stamp) : std::string());
      if (!stamp) return;  // saved with the first line that reaches the file
      rows_[channel].firstLine = *stamp;
      rows_[channel].settings = settingsOfLine(first).value_or(TestSettings{});
      writer_.save(rows_[channel], false);
      askPast(channel, rows_[channel]);
      return;
    }
    case TestEvent::Ended: {
      TestRow& row = rows_[channel];
      if (row.firstLine.empty()) return;  // no sample reached a file: no test to keep
      row.endReason = std::string(endReasonText(run.EndCause));
      writer_.save(row, true, std::optional<HandedResult>(told.result));
      row = {};
      return;
    }
  }
}

void HistoryRecorder::askPast(Channel channel, const TestRow& row) {
  if (!pastTold_) return;
  writer_.read([told = pastTold_, channel, row](HistoryStore* store) {
    if (store == nullptr) return;
    std::vector<PastCapacity> past;
    for (const EarlierTest& e : latestEarlier(store->earlierTests(row), kPastCapacitiesShown)) {
      const TestRow& t = e.row;
      const double percent = t.ratedAh > 0 ? t.capacityAh / t.ratedAh * 100 : -1;
      past.push_back(
          {t.started.substr(0, 10), t.capacityAh, percent, e.sameSettings ? std::string() : settingsText(t.settings)});
    }
    told(channel, row.cell, past);
  });
}

}  // namespace kelvora
