#include "results/run_figures.h"

namespace kelvora::results {

bool RunFigures::addLine(std::string_view line, Interval& interval, std::string& why) {
  if (!parseSampleLine(line, sample_, why)) return false;
  interval = builder_.add(sample_);
  if (keepCurve_) curve_.add({static_cast<double>(builder_.countedSeconds()), sample_.volts, sample_.amps});
  return true;
}

void RunFigures::clear() {
  builder_ = SummaryBuilder();
  curve_.clear();
}

}  // namespace kelvora::results
