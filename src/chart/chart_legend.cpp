#include "chart/chart_legend.h"

#include <algorithm>

#include "chart/chart_style.h"
#include "chart/end_lines.h"

namespace kelvora {
namespace {

constexpr double kKeyLength = 28;  // of the line sample in a legend entry, at 96 dpi

void drawKey(QPainter& p, QPointF at, const QPen& pen, int marker, double pixel) {
  p.setPen(pen);
  p.drawLine(at, at + QPointF(kKeyLength * pixel, 0));
  if (marker != 0) {
    p.setPen(linePen(pen.color(), pen.widthF(), Qt::SolidLine));
    p.setBrush(Qt::white);
    drawMarker(p, at + QPointF(kKeyLength * pixel / 2, 0), marker, 7 * pixel);
    p.setBrush(Qt::NoBrush);
  }
}

}  // namespace

Legend layoutLegend(const std::vector<ChartRun>& runs, const QFontMetricsF& metrics, double width, double pixel) {
  Legend legend;
  legend.rowHeight = metrics.height() * 1.35;
  double widest = 0;
  for (const ChartRun& run : runs) widest = std::max(widest, metrics.horizontalAdvance(run.label));
  const double key = (kKeyLength + 10) * pixel;
  legend.cellWidth = std::min(width, key + widest + 18 * pixel);
  legend.columns = std::max(1, static_cast<int>(width / legend.cellWidth));
  for (const ChartRun& run : runs)
    legend.labels.push_back(metrics.elidedText(run.label, Qt::ElideMiddle, legend.cellWidth - key - 6 * pixel));
  const auto rows =
      (runs.size() + static_cast<std::size_t>(legend.columns) - 1) / static_cast<std::size_t>(legend.columns);
  legend.height = legend.rowHeight * static_cast<double>(rows + 1) + 6 * pixel;
  return legend;
}

std::vector<LegendKey> curveLegendKeys(const ChartLook& look, double pixel) {
  const double width = look.lineWidth * pixel;
  return {{QStringLiteral("実線 測定電圧 [V]"), linePen(kChartText, width, Qt::SolidLine)},
          {QStringLiteral("破線 測定電流 [A]"), currentPen(kChartText, width, pixel)},
          {QStringLiteral("点線 終止電圧 [V]"), endLinePen(kChartText, endLineWidth(look.lineWidth) * pixel, pixel)}};
}

void drawLegend(QPainter& p, const QRectF& box, const std::vector<ChartRun>& runs, const Legend& legend,
                const std::vector<LegendKey>& keys, const ChartLook& look, double pixel) {
  const QFontMetricsF metrics(p.font());
  const double width = look.lineWidth * pixel;
  const double middle = legend.rowHeight / 2;
  // First row: what the line styles stand for.
  double x = box.left();
  for (const LegendKey& key : keys) {
    drawKey(p, QPointF(x, box.top() + middle), key.pen, key.marker, pixel);
    p.setPen(kChartText);
    const QRectF text(x + (kKeyLength + 6) * pixel, box.top(), metrics.horizontalAdvance(key.text) + 2,
                      legend.rowHeight);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, key.text);
    x = text.right() + 24 * pixel;
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto column = static_cast<double>(i % static_cast<std::size_t>(legend.columns));
    const auto row = static_cast<double>(i / static_cast<std::size_t>(legend.columns) + 1);
    const QPointF at(box.left() + column * legend.cellWidth, box.top() + row * legend.rowHeight + middle);
    drawKey(p, at, linePen(runColour(runs[i].index), width * 1.3, Qt::SolidLine), markerOf(runs[i].index), pixel);
    p.setPen(kChartText);
    p.drawText(QRectF(at.x() + (kKeyLength + 6) * pixel, at.y() - middle, legend.cellWidth, legend.rowHeight),
               Qt::AlignLeft | Qt::AlignVCenter, legend.labels[i]);
  }
}

}  // namespace kelvora
