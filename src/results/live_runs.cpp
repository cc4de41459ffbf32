#include "results/live_runs.h"

namespace kelvora::results {

void LiveRuns::sampleFileStarted(int channel, const std::string& fileName) {
  if (channel < 0 || channel >= kChannelCount) return;
  Run& run = runs_[index(channel)];
  run.fileName = fileName;
  run.figures.clear();
  ++changes_;
}

void LiveRuns::sampleLineWritten(int channel, std::string_view line) {
  if (channel < 0 || channel >= kChannelCount) return;
  Interval interval{};
  std::string why;
  // A line the reader would leave out stays out here too.
  if (runs_[index(channel)].figures.addLine(line, interval, why)) ++changes_;
}

std::size_t LiveRuns::bytes() const {
  std::size_t total = sizeof(*this);
  for (const Run& run : runs_) total += run.figures.curve().bytes() + run.fileName.capacity();
  return total;
}

}  // namespace kelvora::results
