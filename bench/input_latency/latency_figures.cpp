#include "input_latency/latency_figures.h"

#include <algorithm>
#include <cmath>

namespace kelvora::bench {
namespace {

// The value at rank ceil(share * n) of sorted values.
double nearestRank(const std::vector<double>& sorted, double share) {
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

LatencyFigures latencyFigures(const std::vector<std::chrono::steady_clock::time_point>& presses,
                              const std::vector<std::chrono::steady_clock::time_point>& arrivals,
                              std::chrono::milliseconds lostAfter) {
  LatencyFigures figures;
  figures.inputs = static_cast<int>(presses.size());
  std::vector<double> delaysMs;
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const auto delay = i < arrivals.size() ? arrivals[i] - presses[i] : lostAfter;
    if (delay >= lostAfter) {
      ++figures.lost;
      continue;
    }
    // A press the program took before the sender read the clock arrived at once.
    delaysMs.push_back(std::max(0.0, std::chrono::duration<double, std::milli>(delay).count()));
  }
  if (delaysMs.empty()) return figures;
  std::sort(delaysMs.begin(), delaysMs.end());
  figures.medianMs = nearestRank(delaysMs, 0.5);
  figures.p99Ms = nearestRank(delaysMs, 0.99);
  figures.maxMs = delaysMs.back();
  return figures;
}

}  // namespace kelvora::bench
