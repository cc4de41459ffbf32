#include "input_latency/click_sender.h"

namespace kelvora::bench {

ClickSender::ClickSender(const std::string& display, std::vector<test::ScreenPoint> spots, std::vector<int> gapsMs)
    : spots_(std::move(spots)), gapsMs_(std::move(gapsMs)), thread_([this, display] { run(display); }) {}

ClickSender::~ClickSender() {
  if (thread_.joinable()) thread_.join();
}

const std::vector<SteadyTime>& ClickSender::pressTimes() {
  if (thread_.joinable()) thread_.join();
  return pressTimes_;
}

void ClickSender::run(const std::string& display) {
  test::XInput x(display);
  if (!x.connected()) return;
  // The gaps are the load of the benchmark: the clicks come on a schedule,
  // delivered or not.
  SteadyTime next = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < gapsMs_.size(); ++i) {
    next += std::chrono::milliseconds(gapsMs_[i]);
    std::this_thread::sleep_until(next);
    x.press(spots_[i % spots_.size()]);
    pressTimes_.push_back(std::chrono::steady_clock::now());
    x.release();
  }
}

}  // namespace kelvora::bench
