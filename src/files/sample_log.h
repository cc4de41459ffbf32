#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/clock.h"
#include "core/prompter.h"
#include "core/state.h"

namespace kelvora {

// The per-test CSV sample files in the program folder.
class SampleLog {
 public:
  SampleLog(State& state, const Clock& clock, Prompter& prompter, std::filesystem::path programFolder);

  // The sample gate: at most one line per channel per second of the (UTC) day.
  void subSample_Save(int channel);

  // Creates the file on the first sample of a test, then appends one data line.
  // fileName is the channel's FileName, which gains the _nnn suffix when taken.
  void fncCSV_SampleData_Save(std::string& fileName, int channel);
  // The data line, without line end.
  std::string fncCSV_SampleData_Line(int channel) const;

 private:
  State& state_;
  const Clock& clock_;
  Prompter& prompter_;
  std::filesystem::path folder_;
};

}  // namespace kelvora
