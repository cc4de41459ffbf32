#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"
#include "files/file_line_append.h"
#include "files/sample_sink.h"

namespace kelvora {

// The per-test CSV sample files in the program folder.
class SampleLog {
 public:
  // How a line reaches its file: fncFile_LineAppend, or a stand-in that shows
  // what the log does with a result the file system rarely gives.
  using LineAppend = std::function<std::int16_t(const std::filesystem::path&, std::string_view)>;

  SampleLog(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder,
            LineAppend append = fncFile_LineAppend);

  // Where each file made and each line written is told; none by default.
  void setSink(SampleSink* sink) { sink_ = sink; }

  // The sample gate: at most one line per channel per second of the (UTC) day.
  void subSample_Save(Channel channel);

  // Creates the file on the first sample of a test, then appends one data line.
  // fileName is the channel's FileName, which gains the _nnn suffix when taken.
  // Every failure is reported in the error box, which never blocks; the sample
  // is then lost. A line that reached its file but left it writable is kept.
  void fncCSV_SampleData_Save(std::string& fileName, Channel channel);
  // The data line of a channel, without line end.
  std::string fncCSV_SampleData_Line(Channel channel) const;

 private:
  std::filesystem::path csvPath(const std::string& baseName) const;
  // The counter of the first free name (0 for the plain name, 1..999 for the
  // numbered ones); nothing when all are taken or a name cannot be examined.
  std::optional<int> freeNameCounter(const std::string& baseName) const;
  void showError();

  State& state_;
  const Clock& clock_;
  Prompter& prompter_;
  std::filesystem::path folder_;
  LineAppend append_;
  SampleSink* sink_ = nullptr;
};

}  // namespace kelvora
