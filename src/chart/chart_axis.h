#pragma once
#include <QColor>

#include <algorithm>
#include <limits>
#include <vector>

#include "results/axis_ticks.h"

namespace kelvora {

// The range of the values an axis must show.
struct ChartRange {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void take(double v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  bool empty() const { return low > high; }
};

// An axis by its ticks, from the first to the last.
struct ChartAxis {
  std::vector<AxisTick> ticks;
  double low() const { return ticks.front().value; }
  double high() const { return ticks.back().value; }
  // Position of a value between a (at low) and b (at high).
  double map(double value, double a, double b) const { return a + (value - low()) / (high() - low()) * (b - a); }
};

// The plot's frame and its grid lines.
inline const QColor kChartFrame(80, 80, 80);
inline const QColor kChartGrid(225, 225, 225);

}  // namespace kelvora
