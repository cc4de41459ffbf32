#include "ui/curve_chart.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

#include "results/axis_ticks.h"
#include "ui/dialog_font.h"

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

}  // namespace

QColor runColour(std::size_t index) { return QColor(kRunColours[index % kRunColours.size()]); }

void paintCurveChart(QPainter& p, const QRectF& area, const std::vector<ChartRun>& runs, const ChartLook& look) {
  p.save();
  const Scale s{p.device() ? p.device()->logicalDpiX() / 96.0 : 1.0};
  QFont font = gothicFont(look.points, false);
  p.setFont(font);
  const QFontMetricsF metrics(font, p.device());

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
  const results::TimeUnit unit = results::timeUnitFor(time.high);
  const Axis timeAxis{results::axisTicks(0, time.high / unit.seconds, true)};
  const Axis voltAxis{results::axisTicks(volts.low, volts.high, false)};
  const Axis ampAxis{results::axisTicks(amps.low, amps.high, true)};

  // Room for the tick labels and the axis titles around the plot.
  double voltLabels = 0;
  double ampLabels = 0;
  for (const AxisTick& t : voltAxis.ticks) voltLabels = std::max(voltLabels, metrics.horizontalAdvance(tickText(t)));
  for (const AxisTick& t : ampAxis.ticks) ampLabels = std::max(ampLabels, metrics.horizontalAdvance(tickText(t)));
  const double gap = 6 * s.pixel;
  const double line = metrics.height();
  const Legend legend = look.legend ? layoutLegend(runs, metrics, area.width() - 2 * gap, s) : Legend{};
  const QRectF plot(area.left() + line + voltLabels + 3 * gap, area.top() + line / 2 + gap,
                    area.width() - (line + voltLabels + 3 * gap) - (line + ampLabels + 3 * gap),
                    area.height() - line / 2 - gap - (2 * line + 3 * gap) - legend.height);
  if (plot.width() < 10 || plot.height() < 10) {
    p.restore();
    return;
  }

  // Grid and ticks.
  p.setPen(QPen(kGrid, s.pixel));
  for (const AxisTick& t : voltAxis.ticks) {
    const double y = voltAxis.map(t.value, plot.bottom(), plot.top());
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }
  for (const AxisTick& t : timeAxis.ticks) {
    const double x = timeAxis.map(t.value, plot.left(), plot.right());
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  p.setPen(kText);
  for (const AxisTick& t : voltAxis.ticks) {
    const double y = voltAxis.map(t.value, plot.bottom(), plot.top());
    p.drawText(QRectF(plot.left() - gap - voltLabels, y - line / 2, voltLabels, line), Qt::AlignRight | Qt::AlignVCenter, tickText(t));
  }
  for (const AxisTick& t : ampAxis.ticks) {
    const double y = ampAxis.map(t.value, plot.bottom(), plot.top());
    p.drawText(QRectF(plot.right() + gap, y - line / 2, ampLabels, line), Qt::AlignLeft | Qt::AlignVCenter, tickText(t));
  }
  for (const AxisTick& t : timeAxis.ticks) {
    const double x = timeAxis.map(t.value, plot.left(), plot.right());
    const double w = metrics.horizontalAdvance(tickText(t)) + 2;
    p.drawText(QRectF(x - w / 2, plot.bottom() + gap / 2, w, line), Qt::AlignCenter, tickText(t));
  }
  // Axis titles: voltage up the left side, current down the right, time below.
  const QString voltTitle = QStringLiteral("測定電圧 [V]");
  const QString ampTitle = QStringLiteral("測定電流 [A]");
  const QString timeTitle = QStringLiteral("経過時間 [%1]").arg(QString::fromLatin1(unit.symbol));
  p.save();
  p.translate(area.left() + gap / 2, plot.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter, voltTitle);
  p.restore();
  p.save();
  p.translate(area.right() - gap / 2, plot.center().y());
  p.rotate(90);
  p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter, ampTitle);
  p.restore();
  p.drawText(QRectF(plot.left(), plot.bottom() + gap + line, plot.width(), line), Qt::AlignCenter, timeTitle);

  // The curves, clipped to the plot.
  p.save();
  p.setClipRect(plot.adjusted(-s.pixel, -s.pixel, s.pixel, s.pixel));
  const int columns = std::max(1, static_cast<int>(std::ceil(plot.width())));
  const double from = timeAxis.low() * unit.seconds;
  const double to = timeAxis.high() * unit.seconds;
  const double width = look.lineWidth * s.pixel;
  for (const ChartRun& run : runs) {
    const QColor colour = runColour(run.index);
    if (run.showEndVolts) {
      const double y = voltAxis.map(run.endVolts, plot.bottom(), plot.top());
      p.setPen(linePen(colour, width * 0.7, Qt::DotLine));
      p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    if (!run.curve || run.curve->empty()) continue;
    const struct {
      Quantity quantity;
      const Axis& axis;
      Qt::PenStyle style;
    } lines[] = {{Quantity::Volts, voltAxis, Qt::SolidLine}, {Quantity::Amps, ampAxis, Qt::DashLine}};
    for (const auto& l : lines) {
      // Points that land on the pixel of the point before add nothing to the line.
      QPolygonF polygon;
      QPoint lastPixel(INT_MIN, INT_MIN);
      for (const results::LinePoint& pt : run.curve->lineInColumns(l.quantity, from, to, columns)) {
        const QPointF at(timeAxis.map(pt.seconds / unit.seconds, plot.left(), plot.right()),
                         l.axis.map(pt.value, plot.bottom(), plot.top()));
        const QPoint pixel = at.toPoint();
        if (pixel == lastPixel) continue;
        lastPixel = pixel;
        polygon.append(at);
      }
      p.setPen(linePen(colour, width, l.style));
      if (polygon.size() == 1) {
        p.setPen(QPen(colour, width * 3, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(polygon.front());
      } else {
        p.drawPolyline(polygon);
      }
      const int marker = markerOf(run.index);
      if (marker != 0 && l.quantity == Quantity::Volts && !polygon.isEmpty()) {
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
  if (look.legend)
    drawLegend(p, QRectF(area.left() + gap, area.bottom() - legend.height, area.width() - 2 * gap, legend.height), runs,
               legend, look, s);
  p.restore();
}

}  // namespace kelvora
