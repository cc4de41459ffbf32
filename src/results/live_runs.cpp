#include "results/live_runs.h"

namespace kelvora::results {

void LiveRuns::sampleFileStarted(Channel channel, const std::string& fileName) {
  Run& run = runs_[channel];
  run.fileName = fileName;
  run.figures.clear();
  ++changes_;
}

void LiveRuns::sampleLineWritten(Channel channel, std::string_view line) {
  Interval interval{};
  std::string why;
  // A line the reader would leave out stays out here too.
  if (runs_[channel].figures.addLine(line, interval, why)) ++changes_;
}

std::size_t LiveRuns::bytes() const {
  std::size_t total = sizeof(*this);
  for (const Run& run : runs_) total += run.figures.curve().bytes() + run.fileName.capacity();
  return total;
}

}  // namespace kelvora::results
