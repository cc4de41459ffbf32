#include "report/core/axis_ticks.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace kelvora::report {
namespace {

// The finest step the labels can tell apart with their three decimals.
constexpr double kFinestStep = 0.001;

double niceStep(double span, int wanted) {
  const double raw = std::max(span / std::max(wanted, 1), kFinestStep);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0})
    if (factor * power >= raw) return factor * power;
  return 10 * power;
}

Pattern patternForStep(double step) {
  if (step >= 1) return Pattern::Whole;
  if (step >= 0.1) return Pattern::Fixed1;
  if (step >= 0.01) return Pattern::Fixed2;
  return Pattern::Fixed3;
}

}  // namespace

std::vector<AxisTick> niceTicks(double low, double high, int wanted) {
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(high - low)) low = high = 0;
  if (low > high) std::swap(low, high);
  if (high - low < 1e-9 * std::max(1.0, std::fabs(high))) {
    low -= 0.5;
    high += 0.5;
  }
  const double step = niceStep(high - low, wanted);
  const double first = std::floor(low / step);
  const double last = std::ceil(high / step);
  const Pattern pattern = patternForStep(step);
  std::vector<AxisTick> ticks;
  for (double i = first; i <= last; ++i) {
    const double value = i * step;
    ticks.push_back({value, formatNumber(value, pattern)});
  }
  return ticks;
}

}  // namespace kelvora::report
