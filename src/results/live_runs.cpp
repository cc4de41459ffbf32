/*
 * Keeps figures for each channel while its sample lines are written, and puts the results line's
 * Ah and Wh over them once the test has ended. sampleFileStarted drops the earlier figures and
 * result, so testEnded has to follow it within a run.
 */
#include "results/live_runs.h"

#include "results/cell_grading.h"

namespace kelvora {

void LiveRuns::sampleFileStarted(Channel channel, const std::string& fileName) {
  Run& run = runs_[channel];
  run.fileName = fileName;
  run.figures.clear();
  run.result.reset();
  ++changes_;
}

void LiveRuns::testEnded(Channel channel, const TestResult& result) {
  runs_[channel].result = result;
  ++changes_;
}

RunSummary LiveRuns::summary(Channel channel) const {
  const Run& run = runs_[channel];
  RunSummary summary = run.figures.summary();
  // Changes the local summary only; run.figures keeps the sums of the lines.
  if (run.result) takeTestFigures(summary, *run.result);
  return summary;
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

}  // namespace kelvora
