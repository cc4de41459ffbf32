#pragma once
#include <QPainter>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <vector>

#include "chart/curve_chart.h"
#include "results/pulse_map.h"

namespace kelvora {

// One test's pulse map on a chart.
struct PulseMapRun {
  QString label;
  const std::vector<PulseMapPoint>* points = nullptr;  // not owned
  std::size_t index = 0;  // picks the colour, as the discharge chart's runs (chart_style.h)
};

// Paints each run's internal resistance (solid, circles, left axis "内部抵抗
// [mΩ]") and open-circuit voltage (dashed, squares, right axis "開路電圧 [V]")
// against its depth of discharge, "放電深度 [%]" when every point knows its
// rated capacity, else "放電量 [Ah]", into area; a legend of the two line
// styles and of the runs below. Ticks, grid, font and colours are the
// discharge chart's.
void paintPulseMapChart(QPainter& painter, const QRectF& area, const std::vector<PulseMapRun>& runs,
                        const ChartLook& look);

}  // namespace kelvora
