#pragma once
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <vector>

#include "chart/curve_chart.h"

namespace kelvora {

// The legend below a chart: a first row with what the three line styles stand
// for, then one entry per run in as many columns as fit.
struct Legend {
  std::vector<QString> labels;  // the runs' names, elided in the middle to their cell
  int columns = 1;
  double cellWidth = 0;
  double rowHeight = 0;
  double height = 0;
};

// The legend of runs for a width in device pixels; pixel is the device pixels
// of one 96-dpi pixel.
Legend layoutLegend(const std::vector<ChartRun>& runs, const QFontMetricsF& metrics, double width, double pixel);

void drawLegend(QPainter& painter, const QRectF& box, const std::vector<ChartRun>& runs, const Legend& legend,
                const ChartLook& look, double pixel);

}  // namespace kelvora
