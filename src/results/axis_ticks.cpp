#include "results/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/numbers.h"

namespace kelvora {
namespace {

// The finest step the labels can tell apart with their three decimals.
constexpr double kFinestStep = 0.001;

// 10 to a whole exponent, the same double on every C library: products of tens
// are exact, and one division rounds correctly, where pow of a negative exponent
// need not (MinGW's gives 0.0010000000000000002 for 10^-3, and the ticks of a
// range starting at 12 would start at 11.999).
double powerOfTen(int exponent) {
  double whole = 1;
  for (int i = 0; i < std::abs(exponent); ++i) whole *= 10;
  return exponent < 0 ? 1 / whole : whole;
}

// The largest power of ten not above x (x > 0); log10 only gives the estimate.
double powerOfTenBelow(double x) {
  int exponent = static_cast<int>(std::floor(std::log10(x)));
  if (powerOfTen(exponent) > x) --exponent;
  if (powerOfTen(exponent + 1) <= x) ++exponent;
  return powerOfTen(exponent);
}

double niceStep(double span, int wanted) {
  const double raw = std::max(span / std::max(wanted, 1), kFinestStep);
  const double power = powerOfTenBelow(raw);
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

std::vector<AxisTick> axisTicks(double low, double high, bool fromZero, int wanted) {
  if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0;
  if (low > high) std::swap(low, high);
  const bool flat = high - low < 1e-9 * std::max(1.0, std::fabs(high));
  if (fromZero && low >= 0) {
    low = 0;
    high = flat ? std::max(high, 0.0) + (high > 0 ? 0.5 : 1.0) : high + (high - low) * 0.02;
  } else if (!flat) {
    const double room = (high - low) * 0.02;
    low -= room;
    high += room;
  }
  return niceTicks(low, high, wanted);
}

TimeUnit timeUnitFor(double longestSeconds) {
  if (longestSeconds > 2 * 3600) return {3600, "h"};
  if (longestSeconds > 120) return {60, "min"};
  return {1, "s"};
}

}  // namespace kelvora
