#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"
#include "files/run_results.h"
#include "files/sample_sink.h"
#include "results/run_figures.h"

namespace kelvora {

// The figures of each channel's latest run, built from the lines as they go into
// its sample file, with the reader's own parser and sums: when a test ends they
// are the report's figures over that file. A new file clears its channel only;
// an ended run stays until the channel's next file.
class LiveRuns : public SampleSink {
 public:
  void sampleFileStarted(Channel channel, const std::string& fileName) override;
  void sampleLineWritten(Channel channel, std::string_view line) override;
  // The channel's test is taken up again after the program was away: the time
  // to its next line holds no reading and counts nothing.
  void programAway(Channel channel) { runs_[channel].figures.awayBeforeNext(); }
  // The lines of a file taken up again go by: the stretches its test clock did
  // not see are the program's earlier time away (SummaryBuilder::setUnseenIsAway).
  void replaying(Channel channel, bool on) { runs_[channel].figures.setUnseenIsAway(on); }
  // The channel's test ended and left its results line: its Ah and Wh are the
  // line's from now on, as the report takes them (takeTestFigures).
  void testEnded(Channel channel, const TestResult& result);

  const RunFigures& figures(Channel channel) const { return runs_[channel].figures; }
  // The results line of the channel's ended test; nothing while it runs or for a test without 試験条件.
  const std::optional<TestResult>& result(Channel channel) const { return runs_[channel].result; }
  // The channel's figures as the report gives them over its file.
  RunSummary summary(Channel channel) const;
  const std::string& fileName(Channel channel) const { return runs_[channel].fileName; }
  // Counts every change, so that a view redraws only after one.
  std::uint64_t changes() const { return changes_; }
  // The memory the four runs hold.
  std::size_t bytes() const;

 private:
  struct Run {
    std::string fileName;
    RunFigures figures;
    std::optional<TestResult> result;
  };
  PerChannel<Run> runs_;
  std::uint64_t changes_ = 0;
};

}  // namespace kelvora
