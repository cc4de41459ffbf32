#include "results/run_figures.h"

namespace kelvora {

bool RunFigures::addLine(std::string_view line, Interval& interval, std::string& why) {
  if (!parseSampleLine(line, sample_, why)) return false;
  interval = builder_.add(sample_);
  // The current is drawn from the first line whose load drew current: the start
  // line's and the waiting lines' 0 A would draw a ramp up to the setpoint.
  loadCameOn_ = loadCameOn_ || drewCurrent(sample_);
  if (keepCurve_)
    curve_.add({static_cast<double>(builder_.countedSeconds()), sample_.volts, sample_.amps, loadCameOn_});
  return true;
}

void RunFigures::clear() {
  builder_ = SummaryBuilder();
  curve_.clear();
  loadCameOn_ = false;
}

}  // namespace kelvora
