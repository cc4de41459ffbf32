#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "results/curve_envelope.h"
#include "results/run_summary.h"

namespace kelvora {

// The figures of one run, built line by line from the data lines of its sample
// file: the summary and, when asked for, the curve envelope. The report builds
// them from a file, the program's graph window from each line as it is written,
// so both arrive at the same numbers.
class RunFigures {
 public:
  RunFigures() = default;
  explicit RunFigures(bool keepCurve) : keepCurve_(keepCurve) {}

  // Takes one data line (UTF-8, without line end). False with the reason in why
  // when the line cannot be read or holds a reading no load can report; it is
  // then left out and the integration bridges it. interval says how the time
  // since the line before was measured.
  bool addLine(std::string_view line, Interval& interval, std::string& why);
  void clear();
  // The program was away before the next line (see SummaryBuilder).
  void awayBeforeNext() { builder_.awayBeforeNext(); }
  void setAwayAfter(std::vector<std::string> stamps) { builder_.setAwayAfter(std::move(stamps)); }
  void setUnseenIsAway(bool on) { builder_.setUnseenIsAway(on); }

  bool empty() const { return builder_.empty(); }
  RunSummary summary() const { return builder_.finish(); }
  const CurveEnvelope& curve() const { return curve_; }

 private:
  bool keepCurve_ = true;
  SummaryBuilder builder_;
  CurveEnvelope curve_;
  Sample sample_;
  bool loadCameOn_ = false;  // a line so far drew current: the current line has begun
};

}  // namespace kelvora
