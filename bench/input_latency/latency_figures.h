#pragma once
#include <chrono>
#include <vector>

namespace kelvora::bench {

// The delays from presses to their arrivals at the handler, in milliseconds.
struct LatencyFigures {
  int inputs = 0;
  int lost = 0;  // not arrived within the limit
  double medianMs = 0;
  double p99Ms = 0;
  double maxMs = 0;
};

// Pairs presses and arrivals in order, as the window system delivers them; a
// press whose arrival is missing or later than lostAfter counts as lost, the
// others give the figures (nearest rank).
LatencyFigures latencyFigures(const std::vector<std::chrono::steady_clock::time_point>& presses,
                              const std::vector<std::chrono::steady_clock::time_point>& arrivals,
                              std::chrono::milliseconds lostAfter);

}  // namespace kelvora::bench
