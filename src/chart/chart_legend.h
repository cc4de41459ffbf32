#pragma once
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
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

// What a line style of the chart stands for, in the legend's first row.
struct LegendKey {
  QString text;
  QPen pen;
  int marker = 0;  // drawn on the key's line (chart_style.h's drawMarker), 0 none
};

// The discharge chart's keys: 実線 測定電圧, 破線 測定電流, 点線 終止電圧.
std::vector<LegendKey> curveLegendKeys(const ChartLook& look, double pixel);

void drawLegend(QPainter& painter, const QRectF& box, const std::vector<ChartRun>& runs, const Legend& legend,
                const std::vector<LegendKey>& keys, const ChartLook& look, double pixel);

}  // namespace kelvora
