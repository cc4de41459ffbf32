#pragma once
#include <string>
#include <vector>

namespace kelvora {

struct AxisTick {
  double value;
  std::string label;  // written through the number patterns
  bool operator==(const AxisTick&) const = default;
};

// Round tick values (1, 2 or 5 times a power of ten apart) that cover low..high
// with about `wanted` steps, labelled with as many decimals as the step needs
// (at most three, so steps are 0.001 or more and labels never repeat). An empty or
// point-like range gets a span of one unit around it.
std::vector<AxisTick> niceTicks(double low, double high, int wanted = 6);

// Ticks for an axis of values low..high. An axis from zero (time, discharge
// current) starts at zero when no value is below it and spans at least one unit,
// so a single line or a flat zero current still gets an upright axis; another
// flat range gets half a unit each side. A range with span gets 2 % room each
// side before rounding, so that a curve on the edge stays clear of the frame.
std::vector<AxisTick> axisTicks(double low, double high, bool fromZero, int wanted = 6);

// The unit of elapsed time on a chart, by the length shown: seconds up to two
// minutes, minutes up to two hours, hours beyond.
struct TimeUnit {
  double seconds;      // one unit in seconds
  const char* symbol;  // "s", "min" or "h"
};
TimeUnit timeUnitFor(double longestSeconds);

}  // namespace kelvora
