#include "history_plot.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/chart_axis.h"
#include "chart/chart_style.h"
#include "chart/gothic_font.h"
#include "core/calendar.h"
#include "core/numbers.h"
#include "drawing_output.h"
#include "history/capacity_trend.h"
#include "plot_chart.h"
#include "results/axis_ticks.h"

namespace kelvora::report {
namespace {

constexpr double kDayS = 24 * 3600;
constexpr double kShortestSpanS = 3600;
constexpr int kMostDateTicks = 8;
constexpr double kPoints = 10;

QColor capacityColour() { return runColour(0); }
QColor resistanceColour() { return runColour(1); }

QString qText(const std::string& s) { return QString::fromStdString(s); }
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

struct DateTick {
  double at;  // seconds since 1970-01-01 of the wall clock
  QString label;
};

// Round dates over from..to, at most kMostDateTicks: minutes, hours or days
// apart, the 1st and 15th of the months, or months and years apart, by the span.
std::vector<DateTick> dateTicks(double from, double to) {
  const auto first = static_cast<std::int64_t>(std::ceil(from));
  const auto last = static_cast<std::int64_t>(std::floor(to));
  constexpr auto kDay = static_cast<std::int64_t>(kDayS);
  const auto dateLabel = [](std::int64_t year, int month, int day) {
    return qText(formatNumber(year, Pattern::Whole) + "/" + twoDigits(month) + "/" + twoDigits(day));
  };
  for (const int minutes : {10, 15, 30, 60, 120, 180, 360, 720, 1440, 2880}) {
    const std::int64_t step = std::int64_t{minutes} * 60;
    // Steps under an hour only where hours would give fewer than two labels.
    if ((last - first) / step > kMostDateTicks || (minutes < 60 && last - first >= 2 * 3600)) continue;
    std::vector<DateTick> ticks;
    for (std::int64_t s = floorDiv(first + step - 1, step) * step; s <= last; s += step) {
      const CivilDate c = dateOfDay(floorDiv(s, kDay));
      const std::int64_t minute = (s - floorDiv(s, kDay) * kDay) / 60;
      ticks.push_back({static_cast<double>(s), minutes < 1440
                                                   ? qText(twoDigits(c.month) + "/" + twoDigits(c.day) + " " +
                                                           twoDigits(minute / 60) + ":" + twoDigits(minute % 60))
                                                   : dateLabel(c.year, c.month, c.day)});
    }
    return ticks;
  }
  const CivilDate a = dateOfDay(floorDiv(first, kDay));
  const CivilDate b = dateOfDay(floorDiv(last, kDay));
  const std::int64_t firstMonth = std::int64_t{a.year} * 12 + (a.month - 1);
  const std::int64_t lastMonth = std::int64_t{b.year} * 12 + (b.month - 1);
  const auto monthStart = [](std::int64_t m, int day) {
    const std::int64_t year = floorDiv(m, 12);
    return static_cast<double>(
        secondsSinceEpoch({static_cast<int>(year), static_cast<int>(m - year * 12 + 1), day, 0, 0, 0}));
  };
  if ((lastMonth - firstMonth + 1) * 2 <= kMostDateTicks + 2) {
    std::vector<DateTick> ticks;
    for (std::int64_t m = firstMonth; m <= lastMonth; ++m)
      for (const int day : {1, 15}) {
        const double at = monthStart(m, day);
        const std::int64_t year = floorDiv(m, 12);
        if (at >= static_cast<double>(first) && at <= static_cast<double>(last))
          ticks.push_back({at, dateLabel(year, static_cast<int>(m - year * 12 + 1), day)});
      }
    if (ticks.size() <= kMostDateTicks) return ticks;
  }
  for (const int months : {1, 2, 3, 6, 12, 24, 60, 120, 600}) {
    if (months != 600 && (lastMonth - firstMonth) / months >= kMostDateTicks) continue;
    std::vector<DateTick> ticks;
    for (std::int64_t m = floorDiv(firstMonth + months - 1, months) * months; m <= lastMonth; m += months) {
      const double at = monthStart(m, 1);
      if (at < static_cast<double>(first)) continue;
      const std::int64_t year = floorDiv(m, 12);
      const int month = static_cast<int>(m - year * 12 + 1);
      ticks.push_back({at, qText(months >= 12 ? formatNumber(year, Pattern::Whole)
                                              : formatNumber(year, Pattern::Whole) + "/" + twoDigits(month))});
    }
    return ticks;
  }
  return {};
}

struct Scene {
  std::vector<double> at;     // each test's start in seconds
  std::vector<double> ah;     // its capacity
  std::vector<double> rated;  // its rated capacity, 0 for none
  std::vector<std::optional<double>> milliohm;
  double from = 0;  // the date axis
  double to = 0;
  std::vector<DateTick> dates;
  ChartAxis capacity;
  std::optional<ChartAxis> resistance;
  bool anyRated = false;
};

Scene sceneOf(const std::vector<TestRow>& tests) {
  Scene s;
  std::vector<double> ahValues;
  std::vector<double> ohms;
  for (const TestRow& t : tests) {
    s.at.push_back(static_cast<double>(stampSeconds(t.started).value_or(0)));
    s.ah.push_back(t.capacityAh);
    s.rated.push_back(t.ratedAh > 0 ? t.ratedAh : 0);
    ahValues.push_back(t.capacityAh);
    if (t.ratedAh > 0) {
      ahValues.push_back(t.ratedAh);
      s.anyRated = true;
    }
    s.milliohm.push_back(t.resistance ? std::optional<double>(t.resistance->mean) : std::nullopt);
    if (t.resistance) ohms.push_back(t.resistance->mean);
  }
  if (s.at.empty()) {
    s.at.push_back(0);
    ahValues.push_back(0);
  }
  const auto [lowAt, highAt] = std::minmax_element(s.at.begin(), s.at.end());
  // Tests close together still get an axis of an hour or more, so that it has
  // a date to name; a lone test a day either side.
  const double span = *highAt - *lowAt;
  const double pad = span > 0 ? std::max(span * 0.05, (kShortestSpanS - span) / 2) : kDayS;
  s.from = *lowAt - pad;
  s.to = *highAt + pad;
  s.dates = dateTicks(s.from, s.to);
  const auto [lowAh, highAh] = std::minmax_element(ahValues.begin(), ahValues.end());
  s.capacity = ChartAxis{axisTicks(*lowAh, *highAh, false, 6)};
  if (!ohms.empty()) {
    const auto [lowR, highR] = std::minmax_element(ohms.begin(), ohms.end());
    s.resistance = ChartAxis{axisTicks(*lowR, *highR, false, 6)};
  }
  return s;
}

struct LegendItem {
  QString text;
  QColor colour;
  Qt::PenStyle style;
  int marker;  // 0 none, 1 circle, 2 square
};

struct Layout {
  double pixel = 1;
  QFont font;
  QFont titleFont;
  double line = 0;
  double gap = 0;
  QRectF area;
  QRectF title;
  QRectF plot;
  double legendTop = 0;
  std::vector<LegendItem> legend;
  std::vector<QRectF> dateBoxes;  // where each date label is drawn, whole inside the image
};

double widest(const QFontMetricsF& m, const std::vector<AxisTick>& ticks) {
  double w = 0;
  for (const AxisTick& t : ticks) w = std::max(w, m.horizontalAdvance(qText(t.label)));
  return w;
}

Layout layoutOf(const QPaintDevice* device, const Scene& s) {
  Layout l;
  l.pixel = device ? device->logicalDpiX() / 96.0 : 1.0;
  l.font = gothicFont(kPoints, false);
  l.titleFont = gothicFont(kPoints * 1.3, true);
  const QFontMetricsF m(l.font, device);
  const QFontMetricsF tm(l.titleFont, device);
  l.line = m.height();
  l.gap = 8 * l.pixel;
  l.area = QRectF(0, 0, kPlotWidth, kPlotHeight);
  l.title = QRectF(l.gap, l.gap, l.area.width() - 2 * l.gap, tm.height());
  l.legend.push_back({QStringLiteral("容量 [Ah]"), capacityColour(), Qt::SolidLine, 1});
  if (s.anyRated) l.legend.push_back({QStringLiteral("定格容量 [Ah]"), capacityColour(), Qt::DashLine, 0});
  if (s.resistance) l.legend.push_back({QStringLiteral("内部抵抗（平均）[mΩ]"), resistanceColour(), Qt::SolidLine, 2});
  const double left = l.gap + l.line + l.gap + widest(m, s.capacity.ticks) + l.gap;
  const double right = s.resistance ? l.gap + l.line + l.gap + widest(m, s.resistance->ticks) + l.gap : 3 * l.gap;
  const double top = l.title.bottom() + l.gap + l.line / 2;
  l.legendTop = l.area.bottom() - l.gap - l.line;
  const double bottom = l.legendTop - l.gap - 2 * l.line - 1.5 * l.gap;
  l.plot = QRectF(left, top, l.area.width() - left - right, bottom - top);
  // A label centred on its date, moved in where it would leave the image at an end of the axis.
  for (const DateTick& d : s.dates) {
    const double x = l.plot.left() + (d.at - s.from) / (s.to - s.from) * l.plot.width();
    const double w = m.horizontalAdvance(d.label) + 2;
    const double leftEdge = std::clamp(x - w / 2, l.area.left(), l.area.right() - w);
    l.dateBoxes.emplace_back(leftEdge, l.plot.bottom() + l.gap / 2, w, l.line);
  }
  return l;
}

double xOf(const Scene& s, const Layout& l, double at) {
  return l.plot.left() + (at - s.from) / (s.to - s.from) * l.plot.width();
}

HistoryPlotGeometry geometryOf(const Scene& s, const Layout& l, std::size_t tests) {
  HistoryPlotGeometry g;
  g.plot = l.plot;
  g.rightAxis = s.resistance.has_value();
  for (std::size_t i = 0; i < tests; ++i) {
    const double x = xOf(s, l, s.at[i]);
    g.capacity.emplace_back(x, s.capacity.map(s.ah[i], l.plot.bottom(), l.plot.top()));
    if (s.milliohm[i]) g.resistance.emplace_back(x, s.resistance->map(*s.milliohm[i], l.plot.bottom(), l.plot.top()));
  }
  for (std::size_t i = 0; i < s.dates.size(); ++i) g.dates.push_back({l.dateBoxes[i], s.dates[i].label});
  return g;
}

void drawMarkers(QPainter& p, const std::vector<QPointF>& points, QColor colour, int marker, double size,
                 double pixel) {
  p.setPen(QPen(colour, 1.5 * pixel));
  p.setBrush(colour);
  for (const QPointF& at : points) drawMarker(p, at, marker, size);
  p.setBrush(Qt::NoBrush);
}

void paintHistory(QPainter& p, const std::string& cell, const std::vector<TestRow>& tests) {
  const Scene s = sceneOf(tests);
  const Layout l = layoutOf(p.device(), s);
  const HistoryPlotGeometry g = geometryOf(s, l, tests.size());
  const double px = l.pixel;
  const QRectF& plot = l.plot;
  p.fillRect(l.area, Qt::white);

  p.setPen(kChartText);
  p.setFont(l.titleFont);
  const QString what = s.resistance ? QStringLiteral("容量と内部抵抗") : QStringLiteral("容量");
  p.drawText(l.title, Qt::AlignCenter,
             QStringLiteral("セル %1　%2の推移（%3 試験）").arg(qText(cell), what).arg(tests.size()));

  // Grid, ticks and their labels.
  p.setFont(l.font);
  const QFontMetricsF m(l.font, p.device());
  p.setPen(QPen(kChartGrid, px));
  for (const AxisTick& t : s.capacity.ticks) {
    const double y = s.capacity.map(t.value, plot.bottom(), plot.top());
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }
  for (const DateTick& d : s.dates) {
    const double x = xOf(s, l, d.at);
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  p.setPen(kChartText);
  for (const AxisTick& t : s.capacity.ticks) {
    const double y = s.capacity.map(t.value, plot.bottom(), plot.top());
    p.drawText(QRectF(l.area.left(), y - l.line / 2, plot.left() - l.gap, l.line), Qt::AlignRight | Qt::AlignVCenter,
               qText(t.label));
  }
  if (s.resistance) {
    for (const AxisTick& t : s.resistance->ticks) {
      const double y = s.resistance->map(t.value, plot.bottom(), plot.top());
      p.drawLine(QPointF(plot.right(), y), QPointF(plot.right() + l.gap / 2, y));
      p.drawText(QRectF(plot.right() + l.gap, y - l.line / 2, l.area.right() - plot.right(), l.line),
                 Qt::AlignLeft | Qt::AlignVCenter, qText(t.label));
    }
  }
  for (std::size_t i = 0; i < s.dates.size(); ++i) p.drawText(l.dateBoxes[i], Qt::AlignCenter, s.dates[i].label);
  paintUprightTitle(p, QStringLiteral("容量 [Ah]"), l.area.left() + l.gap, plot, -90, l.line);
  if (s.resistance) paintUprightTitle(p, QStringLiteral("内部抵抗 [mΩ]"), l.area.right() - l.gap, plot, 90, l.line);
  p.drawText(QRectF(plot.left(), plot.bottom() + l.gap + l.line, plot.width(), l.line), Qt::AlignCenter,
             QStringLiteral("試験の開始日"));

  // The data, clipped to the plot.
  p.save();
  p.setClipRect(plot.adjusted(-6 * px, -6 * px, 6 * px, 6 * px));
  const double width = 2 * px;
  if (s.anyRated) {
    // Each test's rated capacity from its date to the next one's: one line
    // across while it stays the same.
    QPolygonF rated;
    for (std::size_t i = 0; i < tests.size(); ++i) {
      if (s.rated[i] <= 0) continue;
      const double y = s.capacity.map(s.rated[i], plot.bottom(), plot.top());
      rated.append(QPointF(rated.isEmpty() ? plot.left() : g.capacity[i].x(), y));
      const double next = i + 1 < tests.size() ? g.capacity[i + 1].x() : plot.right();
      rated.append(QPointF(next, y));
    }
    p.setPen(linePen(capacityColour(), 1.5 * px, Qt::DashLine));
    p.drawPolyline(rated);
  }
  if (s.resistance) {
    p.setPen(linePen(resistanceColour(), width, Qt::SolidLine));
    p.drawPolyline(QPolygonF(QList<QPointF>(g.resistance.begin(), g.resistance.end())));
    drawMarkers(p, g.resistance, resistanceColour(), 2, 8 * px, px);
  }
  p.setPen(linePen(capacityColour(), width, Qt::SolidLine));
  p.drawPolyline(QPolygonF(QList<QPointF>(g.capacity.begin(), g.capacity.end())));
  drawMarkers(p, g.capacity, capacityColour(), 1, 9 * px, px);
  p.restore();
  p.setPen(QPen(kChartFrame, px));
  p.drawRect(plot);

  // The legend, centred below.
  const double key = 28 * px;
  double total = 0;
  for (const LegendItem& item : l.legend) total += key + l.gap + m.horizontalAdvance(item.text) + 3 * l.gap;
  double x = l.area.center().x() - total / 2;
  const double y = l.legendTop + l.line / 2;
  for (const LegendItem& item : l.legend) {
    p.setPen(linePen(item.colour, item.style == Qt::DashLine ? 1.5 * px : width, item.style));
    p.drawLine(QPointF(x, y), QPointF(x + key, y));
    if (item.marker != 0) drawMarkers(p, {QPointF(x + key / 2, y)}, item.colour, item.marker, 8 * px, px);
    p.setPen(kChartText);
    const double w = m.horizontalAdvance(item.text) + 2;
    p.drawText(QRectF(x + key + l.gap, l.legendTop, w, l.line), Qt::AlignLeft | Qt::AlignVCenter, item.text);
    x += key + l.gap + w + 3 * l.gap;
  }
}

// An image of the plot's size measured at 96 dpi, as the SVG is.
QImage plotImage() {
  QImage image(kPlotWidth, kPlotHeight, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(qRound(96 / 0.0254));
  image.setDotsPerMeterY(qRound(96 / 0.0254));
  return image;
}

QByteArray encode(const std::string& cell, const std::vector<TestRow>& tests, PlotFormat format) {
  return encodeDrawing(QSize(kPlotWidth, kPlotHeight), QStringLiteral("Kelvora cell history ") + qText(cell), format,
                       [&](QPainter& painter) { paintHistory(painter, cell, tests); });
}

}  // namespace

HistoryPlotGeometry historyPlotGeometry(const std::vector<TestRow>& tests) {
  HistoryPlotGeometry g;
  withApplication([&] {
    const QImage image = plotImage();
    const Scene s = sceneOf(tests);
    g = geometryOf(s, layoutOf(&image, s), tests.size());
    return true;
  });
  return g;
}

bool writeHistoryPlot(const std::string& cell, const std::vector<TestRow>& tests, const std::string& path,
                      PlotFormat format, std::string& error) {
  return withApplication([&] { return writeDrawing(path, encode(cell, tests, format), error); });
}

}  // namespace kelvora::report
