#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"
#include "files/sample_sink.h"

namespace kelvora {

// The per-test CSV sample files in the program folder.
class SampleLog {
 public:
  SampleLog(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder);

  // Where each file made and each line written is told; none by default.
  void setSink(SampleSink* sink) { sink_ = sink; }

  // The sample gate: at most one line per channel per second of the (UTC) day.
  void subSample_Save(int channel);

  // Creates the file on the first sample of a test, then appends one data line.
  // fileName is the channel's FileName, which gains the _nnn suffix when taken.
  // Every failure is shown in the error box; the sample is then lost.
  void fncCSV_SampleData_Save(std::string& fileName, int channel);
  // The data line of a channel (0..3), without line end.
  std::string fncCSV_SampleData_Line(int channel) const;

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
  SampleSink* sink_ = nullptr;
};

}  // namespace kelvora
