#include "chart/curve_chart.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "chart/chart_axis.h"
#include "chart/chart_legend.h"
#include "chart/chart_style.h"
#include "chart/end_lines.h"
#include "chart/gothic_font.h"
#include "results/axis_ticks.h"

namespace kelvora {
namespace {

using Quantity = CurveEnvelope::Quantity;

// The voltage band's share of the plot's height; the current band has the rest.
constexpr double kVoltShare = 2.0 / 3.0;
// Ticks wanted on each band's axis: the current band is the lower one.
constexpr int kVoltTicks = 6;
constexpr int kAmpTicks = 4;

QString tickText(const AxisTick& tick) { return QString::fromStdString(tick.label); }

// The axes of a chart, from the runs it shows.
struct ChartScales {
  TimeUnit unit{1, "s"};
  ChartAxis time, volts, amps;
};

// Where the parts of a chart go in its area.
struct ChartLayout {
  double pixel = 1;  // device pixels of one 96-dpi pixel
  QFont font;
  double line = 0;  // height of a line of text
  double gap = 0;
  double voltLabels = 0;  // width of the widest tick label of each side
  double ampLabels = 0;
  QRectF area;
  QRectF volts;  // the voltage band of the plot, above
  QRectF amps;   // the current band, below
  Legend legend;
};

ChartScales scalesOf(const std::vector<ChartRun>& runs) {
  ChartRange time;
  ChartRange volts;
  ChartRange amps;
  for (const ChartRun& run : runs) {
    if (run.showEndVolts) volts.take(run.endVolts);
    if (!run.curve || run.curve->empty()) continue;
    time.take(run.curve->lastAt());
    for (const CurveBucket& b : run.curve->buckets()) {
      volts.take(b.volts.min);
      volts.take(b.volts.max);
      if (!b.hasAmps) continue;
      amps.take(b.amps.min);
      amps.take(b.amps.max);
    }
  }
  if (time.empty()) time.take(0);
  if (volts.empty()) volts.take(0);
  if (amps.empty()) amps.take(0);
  ChartScales scales;
  scales.unit = timeUnitFor(time.high);
  scales.time = ChartAxis{axisTicks(0, time.high / scales.unit.seconds, true)};
  scales.volts = ChartAxis{axisTicks(volts.low, volts.high, false, kVoltTicks)};
  scales.amps = ChartAxis{axisTicks(amps.low, amps.high, true, kAmpTicks)};
  return scales;
}

// Room for the tick labels and the axis titles around the plot, and for the
// legend below it; none when the area is too small for a plot.
std::optional<ChartLayout> layoutOf(const QPaintDevice* device, const QRectF& area, const std::vector<ChartRun>& runs,
                                    const ChartScales& scales, const ChartLook& look) {
  ChartLayout l;
  l.pixel = device ? device->logicalDpiX() / 96.0 : 1.0;
  l.font = gothicFont(look.points, false);
  const QFontMetricsF metrics(l.font, device);
  for (const AxisTick& t : scales.volts.ticks)
    l.voltLabels = std::max(l.voltLabels, metrics.horizontalAdvance(tickText(t)));
  for (const AxisTick& t : scales.amps.ticks)
    l.ampLabels = std::max(l.ampLabels, metrics.horizontalAdvance(tickText(t)));
  l.gap = 6 * l.pixel;
  l.line = metrics.height();
  l.area = area;
  if (look.legend) l.legend = layoutLegend(runs, metrics, area.width() - 2 * l.gap, l.pixel);
  const QRectF plot(area.left() + l.line + l.voltLabels + 3 * l.gap, area.top() + l.line / 2 + l.gap,
                    area.width() - (l.line + l.voltLabels + 3 * l.gap) - (l.line + l.ampLabels + 3 * l.gap),
                    area.height() - l.line / 2 - l.gap - (2 * l.line + 3 * l.gap) - l.legend.height);
  // Between the bands: room for the half lines of their edge ticks.
  const double between = l.line + l.gap;
  const double voltHeight = (plot.height() - between) * kVoltShare;
  l.volts = QRectF(plot.left(), plot.top(), plot.width(), voltHeight);
  l.amps = QRectF(plot.left(), l.volts.bottom() + between, plot.width(), plot.bottom() - l.volts.bottom() - between);
  if (plot.width() < 10 || l.volts.height() < 10 || l.amps.height() < 10) return std::nullopt;
  return l;
}

// The horizontal grid lines and the tick labels of a band's axis, on the left
// or the right of the band.
void paintBandAxis(QPainter& p, const ChartAxis& axis, const QRectF& band, bool left, double labels,
                   const ChartLayout& l) {
  p.setPen(QPen(kChartGrid, l.pixel));
  for (const AxisTick& t : axis.ticks) {
    const double y = axis.map(t.value, band.bottom(), band.top());
    p.drawLine(QPointF(band.left(), y), QPointF(band.right(), y));
  }
  p.setPen(kChartText);
  for (const AxisTick& t : axis.ticks) {
    const double y = axis.map(t.value, band.bottom(), band.top());
    const QRectF box = left ? QRectF(band.left() - l.gap - labels, y - l.line / 2, labels, l.line)
                            : QRectF(band.right() + l.gap, y - l.line / 2, labels, l.line);
    p.drawText(box, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, tickText(t));
  }
}

// What stays while the axes stay: grid, tick labels, axis titles and legend.
void paintBackdrop(QPainter& p, const std::vector<ChartRun>& runs, const ChartScales& scales, const ChartLayout& l,
                   const ChartLook& look) {
  const QFontMetricsF metrics(l.font, p.device());
  p.setFont(l.font);
  p.setPen(QPen(kChartGrid, l.pixel));
  for (const AxisTick& t : scales.time.ticks) {
    const double x = scales.time.map(t.value, l.amps.left(), l.amps.right());
    for (const QRectF& band : {l.volts, l.amps}) p.drawLine(QPointF(x, band.top()), QPointF(x, band.bottom()));
  }
  paintBandAxis(p, scales.volts, l.volts, true, l.voltLabels, l);
  paintBandAxis(p, scales.amps, l.amps, false, l.ampLabels, l);
  p.setPen(kChartText);
  for (const AxisTick& t : scales.time.ticks) {
    const double x = scales.time.map(t.value, l.amps.left(), l.amps.right());
    const double w = metrics.horizontalAdvance(tickText(t)) + 2;
    p.drawText(QRectF(x - w / 2, l.amps.bottom() + l.gap / 2, w, l.line), Qt::AlignCenter, tickText(t));
  }
  // Axis titles: voltage up the left of its band, current down the right of its
  // band, time below.
  paintUprightTitle(p, QStringLiteral("測定電圧 [V]"), l.area.left() + l.gap / 2, l.volts, -90, l.line);
  paintUprightTitle(p, QStringLiteral("測定電流 [A]"), l.area.right() - l.gap / 2, l.amps, 90, l.line);
  const QString timeTitle = QStringLiteral("経過時間 [%1]").arg(QString::fromLatin1(scales.unit.symbol));
  p.drawText(QRectF(l.amps.left(), l.amps.bottom() + l.gap + l.line, l.amps.width(), l.line), Qt::AlignCenter,
             timeTitle);
  if (look.legend)
    drawLegend(
        p,
        QRectF(l.area.left() + l.gap, l.area.bottom() - l.legend.height, l.area.width() - 2 * l.gap, l.legend.height),
        runs, l.legend, curveLegendKeys(look, l.pixel), look, l.pixel);
}

// The line of one quantity of a run in its band: points that land on the pixel
// of the point before add nothing to it.
QPolygonF bandLine(const CurveEnvelope& curve, Quantity quantity, const ChartAxis& axis, const QRectF& band,
                   const ChartScales& scales) {
  const int columns = std::max(1, static_cast<int>(std::ceil(band.width())));
  const double from = scales.time.low() * scales.unit.seconds;
  const double to = scales.time.high() * scales.unit.seconds;
  QPolygonF polygon;
  QPoint lastPixel(INT_MIN, INT_MIN);
  for (const LinePoint& pt : curve.lineInColumns(quantity, from, to, columns)) {
    const QPointF at(scales.time.map(pt.seconds / scales.unit.seconds, band.left(), band.right()),
                     axis.map(pt.value, band.bottom(), band.top()));
    const QPoint pixel = at.toPoint();
    if (pixel == lastPixel) continue;
    lastPixel = pixel;
    polygon.append(at);
  }
  return polygon;
}

void drawLine(QPainter& p, const QPolygonF& polygon, const QPen& pen) {
  if (polygon.size() == 1) {
    p.setPen(QPen(pen.color(), pen.widthF() * 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(polygon.front());
    return;
  }
  p.setPen(pen);
  p.drawPolyline(polygon);
}

// Eight markers along a voltage line, for the runs beyond the twelfth colour.
void drawMarkers(QPainter& p, const QPolygonF& polygon, QColor colour, int marker, double width, double pixel) {
  if (marker == 0 || polygon.isEmpty()) return;
  p.setPen(linePen(colour, width, Qt::SolidLine));
  p.setBrush(Qt::white);
  constexpr int kMarkers = 8;
  for (int m = 0; m < kMarkers; ++m)
    drawMarker(p, polygon[static_cast<qsizetype>((polygon.size() - 1) * m / (kMarkers - 1))], marker, 7 * pixel);
  p.setBrush(Qt::NoBrush);
}

// A run's step changes: one device pixel wide, half its colour's strength, so
// that a curve stays readable where a line crosses it.
void paintStepChanges(QPainter& p, const std::vector<ChartRun>& runs, const ChartScales& scales, const ChartLayout& l) {
  for (const ChartRun& run : runs) {
    if (!run.stepChanges) continue;
    QColor colour = runColour(run.index);
    colour.setAlphaF(0.5);
    p.setPen(QPen(colour, l.pixel));
    for (std::int32_t seconds : *run.stepChanges) {
      if (seconds <= 0) continue;
      const double x = scales.time.map(seconds / scales.unit.seconds, l.volts.left(), l.volts.right());
      if (x > l.volts.right()) continue;
      p.drawLine(QPointF(x, l.volts.top()), QPointF(x, l.volts.bottom()));
      p.drawLine(QPointF(x, l.amps.top()), QPointF(x, l.amps.bottom()));
    }
  }
}

// What changes with every sample: the end voltages and the voltage curves in
// the upper band, the current curves in the lower one, each clipped to its band,
// and the bands' frames over them.
void paintCurves(QPainter& p, const std::vector<ChartRun>& runs, const ChartScales& scales, const ChartLayout& l,
                 const ChartLook& look) {
  const double pixel = l.pixel;
  const double width = look.lineWidth * pixel;
  const auto clip = [&](const QRectF& band) { p.setClipRect(band.adjusted(-pixel, -pixel, pixel, pixel)); };
  p.save();
  clip(l.volts);
  std::vector<EndLine> ends;
  for (const ChartRun& run : runs)
    if (run.showEndVolts)
      ends.push_back({scales.volts.map(run.endVolts, l.volts.bottom(), l.volts.top()), runColour(run.index)});
  paintEndLines(p, l.volts.left(), l.volts.right(), ends, endLineWidth(look.lineWidth) * pixel, pixel);
  for (const ChartRun& run : runs) {
    if (!run.curve || run.curve->empty()) continue;
    const QColor colour = runColour(run.index);
    const QPolygonF line = bandLine(*run.curve, Quantity::Volts, scales.volts, l.volts, scales);
    drawLine(p, line, linePen(colour, width, Qt::SolidLine));
    drawMarkers(p, line, colour, markerOf(run.index), width, pixel);
  }
  clip(l.amps);
  for (const ChartRun& run : runs) {
    if (!run.curve || run.curve->empty()) continue;
    const QPolygonF line = bandLine(*run.curve, Quantity::Amps, scales.amps, l.amps, scales);
    if (!line.isEmpty()) drawLine(p, line, currentPen(runColour(run.index), width, pixel));
  }
  p.restore();
  paintStepChanges(p, runs, scales, l);
  p.setPen(QPen(kChartFrame, pixel));
  p.drawRect(l.volts);
  p.drawRect(l.amps);
}

}  // namespace

void paintCurveChart(QPainter& p, const QRectF& area, const std::vector<ChartRun>& runs, const ChartLook& look) {
  const ChartScales scales = scalesOf(runs);
  const std::optional<ChartLayout> layout = layoutOf(p.device(), area, runs, scales, look);
  if (!layout) return;
  p.save();
  paintBackdrop(p, runs, scales, *layout, look);
  paintCurves(p, runs, scales, *layout, look);
  p.restore();
}

// The backdrop as painted, and what it was painted from besides the look.
struct CurveChartPainter::Backdrop {
  struct Key {
    QSize pixels;
    int dpiX = 0, dpiY = 0;
    std::vector<AxisTick> time, volts, amps;
    std::string unit;
    std::vector<std::pair<QString, std::size_t>> runs;  // label and colour index
    bool operator==(const Key&) const = default;
  };
  Key key;
  QPixmap picture;  // in the screen's own format, the quickest to copy
  std::optional<ChartLayout> layout;
};

CurveChartPainter::CurveChartPainter(ChartLook look) : look_(look) {}
CurveChartPainter::~CurveChartPainter() = default;

void CurveChartPainter::paint(QPainter& p, const QRectF& area, const std::vector<ChartRun>& runs) {
  const ChartScales scales = scalesOf(runs);
  const QPaintDevice* device = p.device();
  const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
  Backdrop::Key key{(area.size() * ratio).toSize(),
                    device ? device->logicalDpiX() : 96,
                    device ? device->logicalDpiY() : 96,
                    scales.time.ticks,
                    scales.volts.ticks,
                    scales.amps.ticks,
                    scales.unit.symbol,
                    {}};
  for (const ChartRun& run : runs) key.runs.emplace_back(run.label, run.index);
  if (!backdrop_ || !(backdrop_->key == key)) {
    auto fresh = std::make_unique<Backdrop>();
    fresh->layout = layoutOf(device, QRectF(QPointF(0, 0), area.size()), runs, scales, look_);
    QImage image(key.pixels, QImage::Format_RGB32);
    // The image measures text as the device does.
    image.setDotsPerMeterX(qRound(key.dpiX / 0.0254));
    image.setDotsPerMeterY(qRound(key.dpiY / 0.0254));
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    if (fresh->layout) {
      QPainter painter(&image);
      paintBackdrop(painter, runs, scales, *fresh->layout, look_);
    }
    fresh->picture = QPixmap::fromImage(std::move(image));
    fresh->key = std::move(key);
    backdrop_ = std::move(fresh);
    ++backdropsPainted_;
  }
  p.drawPixmap(area.topLeft(), backdrop_->picture);
  if (!backdrop_->layout) return;
  p.save();
  p.translate(area.topLeft());
  paintCurves(p, runs, scales, *backdrop_->layout, look_);
  p.restore();
}

}  // namespace kelvora
