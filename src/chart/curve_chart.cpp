#include "chart/curve_chart.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "chart/gothic_font.h"
#include "results/axis_ticks.h"

namespace kelvora {
namespace {

using results::AxisTick;
using results::CurveEnvelope;
using Quantity = results::CurveEnvelope::Quantity;

constexpr std::array<QRgb, 12> kRunColours = {0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd, 0xff7f0e, 0x17becf,
                                              0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x000000, 0x0b3d91};
const QColor kFrame(80, 80, 80);
const QColor kGrid(225, 225, 225);
const QColor kText(0, 0, 0);

struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void take(double v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  bool empty() const { return low > high; }
};

struct Axis {
  std::vector<AxisTick> ticks;
  double low() const { return ticks.front().value; }
  double high() const { return ticks.back().value; }
  // Position of a value between a (at low) and b (at high).
  double map(double value, double a, double b) const { return a + (value - low()) / (high() - low()) * (b - a); }
};

// The marker of a run beyond the twelfth colour: 0 none, then circle, square, triangle.
int markerOf(std::size_t index) { return static_cast<int>(index / kRunColours.size() % 4); }

void drawMarker(QPainter& p, QPointF at, int marker, double size) {
  const double r = size / 2;
  switch (marker) {
    case 1: p.drawEllipse(at, r, r); break;
    case 2: p.drawRect(QRectF(at.x() - r, at.y() - r, size, size)); break;
    case 3: p.drawPolygon(QPolygonF({QPointF(at.x(), at.y() - r), QPointF(at.x() + r, at.y() + r), QPointF(at.x() - r, at.y() + r)})); break;
    default: break;
  }
}

QPen linePen(QColor colour, double width, Qt::PenStyle style) {
  QPen pen(colour, width);
  pen.setStyle(style);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::BevelJoin);
  return pen;
}

struct Scale {
  double pixel;  // device pixels of one 96-dpi pixel
};

struct Legend {
  std::vector<QString> labels;
  int columns = 1;
  double cellWidth = 0;
  double rowHeight = 0;
  double height = 0;
};

constexpr double kKeyLength = 28;  // of the line sample in a legend entry, at 96 dpi

Legend layoutLegend(const std::vector<ChartRun>& runs, const QFontMetricsF& metrics, double width, Scale s) {
  Legend legend;
  legend.rowHeight = metrics.height() * 1.35;
  double widest = 0;
  for (const ChartRun& run : runs) widest = std::max(widest, metrics.horizontalAdvance(run.label));
  const double key = (kKeyLength + 10) * s.pixel;
  legend.cellWidth = std::min(width, key + widest + 18 * s.pixel);
  legend.columns = std::max(1, static_cast<int>(width / legend.cellWidth));
  for (const ChartRun& run : runs)
    legend.labels.push_back(metrics.elidedText(run.label, Qt::ElideMiddle, legend.cellWidth - key - 6 * s.pixel));
  const auto rows = (runs.size() + static_cast<std::size_t>(legend.columns) - 1) / static_cast<std::size_t>(legend.columns);
  legend.height = legend.rowHeight * static_cast<double>(rows + 1) + 6 * s.pixel;
  return legend;
}

void drawKey(QPainter& p, QPointF at, const QPen& pen, int marker, Scale s) {
  p.setPen(pen);
  p.drawLine(at, at + QPointF(kKeyLength * s.pixel, 0));
  if (marker != 0) {
    p.setPen(linePen(pen.color(), pen.widthF(), Qt::SolidLine));
    p.setBrush(Qt::white);
    drawMarker(p, at + QPointF(kKeyLength * s.pixel / 2, 0), marker, 7 * s.pixel);
    p.setBrush(Qt::NoBrush);
  }
}

void drawLegend(QPainter& p, const QRectF& box, const std::vector<ChartRun>& runs, const Legend& legend,
                const ChartLook& look, Scale s) {
  const QFontMetricsF metrics(p.font());
  const double width = look.lineWidth * s.pixel;
  const double middle = legend.rowHeight / 2;
  // First row: what the three line styles stand for.
  const struct {
    QString text;
    Qt::PenStyle style;
  } keys[] = {{QStringLiteral("実線 測定電圧 [V]"), Qt::SolidLine},
              {QStringLiteral("破線 測定電流 [A]"), Qt::DashLine},
              {QStringLiteral("点線 終止電圧 [V]"), Qt::DotLine}};
  double x = box.left();
  for (const auto& key : keys) {
    drawKey(p, QPointF(x, box.top() + middle), linePen(kText, key.style == Qt::DotLine ? width * 0.7 : width, key.style), 0, s);
    p.setPen(kText);
    const QRectF text(x + (kKeyLength + 6) * s.pixel, box.top(), metrics.horizontalAdvance(key.text) + 2, legend.rowHeight);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, key.text);
    x = text.right() + 24 * s.pixel;
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto column = static_cast<double>(i % static_cast<std::size_t>(legend.columns));
    const auto row = static_cast<double>(i / static_cast<std::size_t>(legend.columns) + 1);
    const QPointF at(box.left() + column * legend.cellWidth, box.top() + row * legend.rowHeight + middle);
    drawKey(p, at, linePen(runColour(runs[i].index), width * 1.3, Qt::SolidLine), markerOf(runs[i].index), s);
    p.setPen(kText);
    p.drawText(QRectF(at.x() + (kKeyLength + 6) * s.pixel, at.y() - middle, legend.cellWidth, legend.rowHeight),
               Qt::AlignLeft | Qt::AlignVCenter, legend.labels[i]);
  }
}

QString tickText(const AxisTick& tick) { return QString::fromStdString(tick.label); }

// The axes of a chart, from the runs it shows.
struct ChartScales {
  results::TimeUnit unit{1, "s"};
  Axis time, volts, amps;
};

// Where the parts of a chart go in its area.
struct ChartLayout {
  Scale s{1};
  QFont font;
  double line = 0;  // height of a line of text
  double gap = 0;
  double voltLabels = 0;  // width of the widest tick label of each side
  double ampLabels = 0;
  QRectF area;
  QRectF plot;
  Legend legend;
};

ChartScales scalesOf(const std::vector<ChartRun>& runs) {
  Range time;
  Range volts;
  Range amps;
  for (const ChartRun& run : runs) {
    if (run.showEndVolts) volts.take(run.endVolts);
    if (!run.curve || run.curve->empty()) continue;
    time.take(run.curve->lastAt());
    for (const results::CurveBucket& b : run.curve->buckets()) {
      volts.take(b.volts.min);
      volts.take(b.volts.max);
      amps.take(b.amps.min);
      amps.take(b.amps.max);
    }
  }
  if (time.empty()) time.take(0);
  if (volts.empty()) volts.take(0);
  if (amps.empty()) amps.take(0);
  ChartScales scales;
  scales.unit = results::timeUnitFor(time.high);
  scales.time = Axis{results::axisTicks(0, time.high / scales.unit.seconds, true)};
  scales.volts = Axis{results::axisTicks(volts.low, volts.high, false)};
  scales.amps = Axis{results::axisTicks(amps.low, amps.high, true)};
  return scales;
}

// Room for the tick labels and the axis titles around the plot, and for the
// legend below it; none when the area is too small for a plot.
std::optional<ChartLayout> layoutOf(const QPaintDevice* device, const QRectF& area, const std::vector<ChartRun>& runs,
                                    const ChartScales& scales, const ChartLook& look) {
  ChartLayout l;
  l.s = Scale{device ? device->logicalDpiX() / 96.0 : 1.0};
  l.font = gothicFont(look.points, false);
  const QFontMetricsF metrics(l.font, device);
  for (const AxisTick& t : scales.volts.ticks) l.voltLabels = std::max(l.voltLabels, metrics.horizontalAdvance(tickText(t)));
  for (const AxisTick& t : scales.amps.ticks) l.ampLabels = std::max(l.ampLabels, metrics.horizontalAdvance(tickText(t)));
  l.gap = 6 * l.s.pixel;
  l.line = metrics.height();
  l.area = area;
  if (look.legend) l.legend = layoutLegend(runs, metrics, area.width() - 2 * l.gap, l.s);
  l.plot = QRectF(area.left() + l.line + l.voltLabels + 3 * l.gap, area.top() + l.line / 2 + l.gap,
                  area.width() - (l.line + l.voltLabels + 3 * l.gap) - (l.line + l.ampLabels + 3 * l.gap),
                  area.height() - l.line / 2 - l.gap - (2 * l.line + 3 * l.gap) - l.legend.height);
  if (l.plot.width() < 10 || l.plot.height() < 10) return std::nullopt;
  return l;
}

// What stays while the axes stay: grid, tick labels, axis titles and legend.
void paintBackdrop(QPainter& p, const std::vector<ChartRun>& runs, const ChartScales& scales, const ChartLayout& l,
                   const ChartLook& look) {
  const QRectF& plot = l.plot;
  const double line = l.line;
  const double gap = l.gap;
  const QFontMetricsF metrics(l.font, p.device());
  p.setFont(l.font);
  p.setPen(QPen(kGrid, l.s.pixel));
  for (const AxisTick& t : scales.volts.ticks) {
    const double y = scales.volts.map(t.value, plot.bottom(), plot.top());
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }
  for (const AxisTick& t : scales.time.ticks) {
    const double x = scales.time.map(t.value, plot.left(), plot.right());
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  p.setPen(kText);
  for (const AxisTick& t : scales.volts.ticks) {
    const double y = scales.volts.map(t.value, plot.bottom(), plot.top());
    p.drawText(QRectF(plot.left() - gap - l.voltLabels, y - line / 2, l.voltLabels, line), Qt::AlignRight | Qt::AlignVCenter,
               tickText(t));
  }
  for (const AxisTick& t : scales.amps.ticks) {
    const double y = scales.amps.map(t.value, plot.bottom(), plot.top());
    p.drawText(QRectF(plot.right() + gap, y - line / 2, l.ampLabels, line), Qt::AlignLeft | Qt::AlignVCenter, tickText(t));
  }
  for (const AxisTick& t : scales.time.ticks) {
    const double x = scales.time.map(t.value, plot.left(), plot.right());
    const double w = metrics.horizontalAdvance(tickText(t)) + 2;
    p.drawText(QRectF(x - w / 2, plot.bottom() + gap / 2, w, line), Qt::AlignCenter, tickText(t));
  }
  // Axis titles: voltage up the left side, current down the right, time below.
  const QString voltTitle = QStringLiteral("測定電圧 [V]");
  const QString ampTitle = QStringLiteral("測定電流 [A]");
  const QString timeTitle = QStringLiteral("経過時間 [%1]").arg(QString::fromLatin1(scales.unit.symbol));
  p.save();
  p.translate(l.area.left() + gap / 2, plot.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter, voltTitle);
  p.restore();
  p.save();
  p.translate(l.area.right() - gap / 2, plot.center().y());
  p.rotate(90);
  p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter, ampTitle);
  p.restore();
  p.drawText(QRectF(plot.left(), plot.bottom() + gap + line, plot.width(), line), Qt::AlignCenter, timeTitle);
  if (look.legend)
    drawLegend(p, QRectF(l.area.left() + gap, l.area.bottom() - l.legend.height, l.area.width() - 2 * gap, l.legend.height),
               runs, l.legend, look, l.s);
}

// What changes with every sample: each run's end voltage and curves, clipped to
// the plot, and the plot's frame over them.
void paintCurves(QPainter& p, const std::vector<ChartRun>& runs, const ChartScales& scales, const ChartLayout& l,
                 const ChartLook& look) {
  const QRectF& plot = l.plot;
  const Scale s = l.s;
  p.save();
  p.setClipRect(plot.adjusted(-s.pixel, -s.pixel, s.pixel, s.pixel));
  const int columns = std::max(1, static_cast<int>(std::ceil(plot.width())));
  const double from = scales.time.low() * scales.unit.seconds;
  const double to = scales.time.high() * scales.unit.seconds;
  const double width = look.lineWidth * s.pixel;
  for (const ChartRun& run : runs) {
    const QColor colour = runColour(run.index);
    if (run.showEndVolts) {
      const double y = scales.volts.map(run.endVolts, plot.bottom(), plot.top());
      p.setPen(linePen(colour, width * 0.7, Qt::DotLine));
      p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    if (!run.curve || run.curve->empty()) continue;
    const struct {
      Quantity quantity;
      const Axis& axis;
      Qt::PenStyle style;
    } lines[] = {{Quantity::Volts, scales.volts, Qt::SolidLine}, {Quantity::Amps, scales.amps, Qt::DashLine}};
    for (const auto& line : lines) {
      // Points that land on the pixel of the point before add nothing to the line.
      QPolygonF polygon;
      QPoint lastPixel(INT_MIN, INT_MIN);
      for (const results::LinePoint& pt : run.curve->lineInColumns(line.quantity, from, to, columns)) {
        const QPointF at(scales.time.map(pt.seconds / scales.unit.seconds, plot.left(), plot.right()),
                         line.axis.map(pt.value, plot.bottom(), plot.top()));
        const QPoint pixel = at.toPoint();
        if (pixel == lastPixel) continue;
        lastPixel = pixel;
        polygon.append(at);
      }
      p.setPen(linePen(colour, width, line.style));
      if (polygon.size() == 1) {
        p.setPen(QPen(colour, width * 3, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(polygon.front());
      } else {
        p.drawPolyline(polygon);
      }
      const int marker = markerOf(run.index);
      if (marker != 0 && line.quantity == Quantity::Volts && !polygon.isEmpty()) {
        p.setPen(linePen(colour, width, Qt::SolidLine));
        p.setBrush(Qt::white);
        constexpr int kMarkers = 8;
        for (int m = 0; m < kMarkers; ++m)
          drawMarker(p, polygon[static_cast<qsizetype>((polygon.size() - 1) * m / (kMarkers - 1))], marker, 7 * s.pixel);
        p.setBrush(Qt::NoBrush);
      }
    }
  }
  p.restore();
  p.setPen(QPen(kFrame, s.pixel));
  p.drawRect(plot);
}

}  // namespace

QColor runColour(std::size_t index) { return QColor(kRunColours[index % kRunColours.size()]); }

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
  Backdrop::Key key{(area.size() * ratio).toSize(), device ? device->logicalDpiX() : 96, device ? device->logicalDpiY() : 96,
                    scales.time.ticks, scales.volts.ticks, scales.amps.ticks, scales.unit.symbol, {}};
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
