#pragma once
#include <chrono>
#include <thread>
#include <vector>

#include "support/x_display.h"

namespace kelvora::bench {

using SteadyTime = std::chrono::steady_clock::time_point;

// Clicks through XTEST from a thread and an X connection of its own, so that
// the clicks come whatever the program's thread does: the i-th click lands on
// spots[i % spots.size()], gapsMs[i] after the one before it. The time of each
// press is taken once the server has it (XSync), when it is on its way to the
// program.
class ClickSender {
 public:
  ClickSender(const std::string& display, std::vector<test::ScreenPoint> spots, std::vector<int> gapsMs);
  // Waits for the last click.
  ~ClickSender();
  ClickSender(const ClickSender&) = delete;
  ClickSender& operator=(const ClickSender&) = delete;

  // Waits for the last click; the time of every press, in order. Empty when the
  // connection to the display failed.
  const std::vector<SteadyTime>& pressTimes();

 private:
  void run(const std::string& display);

  std::vector<test::ScreenPoint> spots_;
  std::vector<int> gapsMs_;
  std::vector<SteadyTime> pressTimes_;
  std::thread thread_;
};

}  // namespace kelvora::bench
