#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora {

// What a running 試験プログラム asks of its channel's load, as the poll stages
// it, and where it stands, as the windows show it. While Active, every settings
// push carries Mode and Data (A, W or Ω) in place of the channel's own mode and
// setpoint. While Rest, the load is off for a rest step: the test runs on, and
// its readings (the cell's open-circuit voltage) arm no end-voltage watch.
struct StepStage {
  bool Active = false;
  std::int16_t Mode = 0;
  double Data = 0;
  bool Rest = false;
  // The step running (or the last one, after the test's end): its label, its
  // place in the program (1 for the first step) and the program's steps.
  std::string Label;
  std::int32_t Number = 0;
  std::int32_t Count = 0;
  // The test clock's elapsed seconds at each step change, oldest first.
  std::vector<std::int32_t> ChangesSec;
};

}  // namespace kelvora
