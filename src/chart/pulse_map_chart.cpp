#include "chart/pulse_map_chart.h"

#include <QFontMetricsF>
#include <QPolygonF>

#include <algorithm>
#include <limits>

#include "chart/chart_axis.h"
#include "chart/chart_legend.h"
#include "chart/chart_style.h"
#include "chart/gothic_font.h"
#include "results/axis_ticks.h"

namespace kelvora {
namespace {

constexpr int kTicks = 6;

struct Scales {
  bool percent = true;  // the depth in % of the rated capacity; else in Ah
  ChartAxis depth, milliohm, volts;
};

double depthOf(const PulseMapPoint& p, bool percent) { return percent ? *p.depthPercent : p.depthAh; }

Scales scalesOf(const std::vector<PulseMapRun>& runs) {
  Scales s;
  for (const PulseMapRun& run : runs)
    for (const PulseMapPoint& p : *run.points) s.percent = s.percent && p.depthPercent.has_value();
  ChartRange depth;
  ChartRange milliohm;
  ChartRange volts;
  for (const PulseMapRun& run : runs)
    for (const PulseMapPoint& p : *run.points) {
      depth.take(depthOf(p, s.percent));
      milliohm.take(p.milliohm);
      volts.take(p.openCircuitVolts);
    }
  for (ChartRange* r : {&depth, &milliohm, &volts})
    if (r->empty()) r->take(0);
  s.depth = ChartAxis{axisTicks(0, depth.high, true)};
  s.milliohm = ChartAxis{axisTicks(milliohm.low, milliohm.high, false, kTicks)};
  s.volts = ChartAxis{axisTicks(volts.low, volts.high, false, kTicks)};
  return s;
}

QString tickText(const AxisTick& t) { return QString::fromStdString(t.label); }

double widest(const QFontMetricsF& m, const std::vector<AxisTick>& ticks) {
  double w = 0;
  for (const AxisTick& t : ticks) w = std::max(w, m.horizontalAdvance(tickText(t)));
  return w;
}

// A run's line of one quantity: the points joined, each marked.
void drawSeries(QPainter& p, const QPolygonF& line, const QPen& pen, int marker, double pixel) {
  if (line.size() > 1) {
    p.setPen(pen);
    p.drawPolyline(line);
  }
  p.setPen(linePen(pen.color(), pen.widthF(), Qt::SolidLine));
  p.setBrush(Qt::white);
  for (const QPointF& at : line) drawMarker(p, at, marker, 7 * pixel);
  p.setBrush(Qt::NoBrush);
}

}  // namespace

void paintPulseMapChart(QPainter& p, const QRectF& area, const std::vector<PulseMapRun>& runs, const ChartLook& look) {
  const Scales s = scalesOf(runs);
  const double pixel = p.device() ? p.device()->logicalDpiX() / 96.0 : 1.0;
  const QFont font = gothicFont(look.points, false);
  const QFontMetricsF m(font, p.device());
  const double line = m.height();
  const double gap = 6 * pixel;
  const double width = look.lineWidth * pixel;
  std::vector<ChartRun> legendRuns;
  for (const PulseMapRun& run : runs) legendRuns.push_back({run.label, nullptr, 0, false, run.index});
  const Legend legend = look.legend ? layoutLegend(legendRuns, m, area.width() - 2 * gap, pixel) : Legend{};
  const double leftLabels = widest(m, s.milliohm.ticks);
  const double rightLabels = widest(m, s.volts.ticks);
  const QRectF plot(area.left() + line + leftLabels + 3 * gap, area.top() + line / 2 + gap,
                    area.width() - (line + leftLabels + 3 * gap) - (line + rightLabels + 3 * gap),
                    area.height() - line / 2 - gap - (2 * line + 3 * gap) - legend.height);
  if (plot.width() < 10 || plot.height() < 10) return;
  p.save();
  p.setFont(font);

  // Grid: the depth's ticks across, the resistance's along; the voltage's ticks on the right edge.
  p.setPen(QPen(kChartGrid, pixel));
  for (const AxisTick& t : s.depth.ticks) {
    const double x = s.depth.map(t.value, plot.left(), plot.right());
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  for (const AxisTick& t : s.milliohm.ticks) {
    const double y = s.milliohm.map(t.value, plot.bottom(), plot.top());
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }
  p.setPen(kChartText);
  for (const AxisTick& t : s.milliohm.ticks) {
    const double y = s.milliohm.map(t.value, plot.bottom(), plot.top());
    p.drawText(QRectF(plot.left() - gap - leftLabels, y - line / 2, leftLabels, line),
               Qt::AlignRight | Qt::AlignVCenter, tickText(t));
  }
  for (const AxisTick& t : s.volts.ticks) {
    const double y = s.volts.map(t.value, plot.bottom(), plot.top());
    p.drawLine(QPointF(plot.right(), y), QPointF(plot.right() + gap / 2, y));
    p.drawText(QRectF(plot.right() + gap, y - line / 2, rightLabels, line), Qt::AlignLeft | Qt::AlignVCenter,
               tickText(t));
  }
  for (const AxisTick& t : s.depth.ticks) {
    const double x = s.depth.map(t.value, plot.left(), plot.right());
    const double w = m.horizontalAdvance(tickText(t)) + 2;
    p.drawText(QRectF(x - w / 2, plot.bottom() + gap / 2, w, line), Qt::AlignCenter, tickText(t));
  }
  paintUprightTitle(p, QStringLiteral("内部抵抗 [mΩ]"), area.left() + gap / 2, plot, -90, line);
  paintUprightTitle(p, QStringLiteral("開路電圧 [V]"), area.right() - gap / 2, plot, 90, line);
  p.drawText(QRectF(plot.left(), plot.bottom() + gap + line, plot.width(), line), Qt::AlignCenter,
             s.percent ? QStringLiteral("放電深度 [%]") : QStringLiteral("放電量 [Ah]"));

  // The points, clipped to the plot with room for their markers.
  p.save();
  p.setClipRect(plot.adjusted(-6 * pixel, -6 * pixel, 6 * pixel, 6 * pixel));
  for (const PulseMapRun& run : runs) {
    QPolygonF resistance;
    QPolygonF voltage;
    for (const PulseMapPoint& point : *run.points) {
      const double x = s.depth.map(depthOf(point, s.percent), plot.left(), plot.right());
      resistance.append(QPointF(x, s.milliohm.map(point.milliohm, plot.bottom(), plot.top())));
      voltage.append(QPointF(x, s.volts.map(point.openCircuitVolts, plot.bottom(), plot.top())));
    }
    const QColor colour = runColour(run.index);
    drawSeries(p, voltage, currentPen(colour, width, pixel), 2, pixel);
    drawSeries(p, resistance, linePen(colour, width, Qt::SolidLine), 1, pixel);
  }
  p.restore();
  p.setPen(QPen(kChartFrame, pixel));
  p.drawRect(plot);

  if (look.legend) {
    const std::vector<LegendKey> keys{
        {QStringLiteral("実線 内部抵抗 [mΩ]（左軸）"), linePen(kChartText, width, Qt::SolidLine), 1},
        {QStringLiteral("破線 開路電圧 [V]（右軸）"), currentPen(kChartText, width, pixel), 2}};
    drawLegend(p, QRectF(area.left() + gap, area.bottom() - legend.height, area.width() - 2 * gap, legend.height),
               legendRuns, legend, keys, look, pixel);
  }
  p.restore();
}

}  // namespace kelvora
