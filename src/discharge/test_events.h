#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/channel.h"
#include "discharge/run_meter.h"
#include "files/run_results.h"

namespace kelvora {

// What happened to one channel's test, for the parts that follow it.
enum class TestEvent { Started, Resumed, Ended };

// One event of a channel's test, with what each listener is handed of it, so
// that none of them reads back what another one wrote.
struct TestTold {
  Channel channel = kCh1;
  TestEvent event = TestEvent::Started;
  // Resumed: what the test's sample file holds so far.
  RunMeter::SoFar soFar;
  // Ended: the result of a test with 試験条件 whose file names it (the results
  // line's), its grade already in the run's EndGrade; nothing otherwise.
  std::optional<TestResult> result;
};

// The parts that follow a test's events, each told in the order it began to
// listen; none of them depends on another having been told first.
class TestEvents {
 public:
  using Listener = std::function<void(const TestTold&)>;
  using Ticket = std::size_t;

  Ticket listen(Listener listener) {
    listeners_.emplace_back(++lastTicket_, std::move(listener));
    return lastTicket_;
  }
  void forget(Ticket ticket) {
    std::erase_if(listeners_, [ticket](const auto& entry) { return entry.first == ticket; });
  }
  void tell(const TestTold& told) const {
    for (const auto& entry : listeners_) entry.second(told);
  }

 private:
  std::vector<std::pair<Ticket, Listener>> listeners_;
  Ticket lastTicket_ = 0;
};

}  // namespace kelvora
