#include "plot_chart.h"

#include <QApplication>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>
#include <limits>

#include "report/core/axis_ticks.h"

namespace kelvora::report {
namespace {

constexpr std::array<QRgb, 8> kFileColours = {0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd,
                                              0xff7f0e, 0x17becf, 0x8c564b, 0xe377c2};

struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void take(double v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
};

// Room of 4 % of the span at each end that is not zero, so that a curve on the
// edge does not hide in the frame while time and current still start at zero.
Range padded(Range r) {
  const double margin = (r.high - r.low) * 0.04;
  if (r.low != 0) r.low -= margin;
  if (r.high != 0) r.high += margin;
  return r;
}

// Elapsed time in hours for long tests, minutes for shorter ones, seconds below.
struct TimeUnit {
  double seconds;
  const char* symbol;
};
TimeUnit timeUnitFor(double longestSeconds) {
  if (longestSeconds > 2 * 3600) return {3600, "h"};
  if (longestSeconds > 120) return {60, "min"};
  return {1, "s"};
}

// An axis with round ticks labelled through the number patterns (a QValueAxis
// would format its labels with printf rules).
QCategoryAxis* tickedAxis(const QString& title, const Range& range) {
  auto* axis = new QCategoryAxis;
  axis->setTitleText(title);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const std::vector<AxisTick> ticks = niceTicks(range.low, range.high);
  axis->setStartValue(ticks.front().value);
  for (const AxisTick& tick : ticks) axis->append(QString::fromStdString(tick.label), tick.value);
  axis->setRange(ticks.front().value, ticks.back().value);
  return axis;
}

QLineSeries* lineOf(const QString& name, const QList<QPointF>& points, QColor colour, Qt::PenStyle style) {
  auto* series = new QLineSeries;
  series->setName(name);
  series->replace(points);
  QPen pen(colour, 2);
  pen.setStyle(style);
  series->setPen(pen);
  return series;
}

// Builds the chart with its axes and series; the scene owns it.
QChart* buildChart(const std::vector<PlotCurve>& curves) {
  Range time;
  Range volts;
  Range amps;
  for (const PlotCurve& curve : curves)
    for (const CurvePoint& p : curve.points) {
      time.take(p.seconds);
      volts.take(p.volts);
      amps.take(p.amps);
    }
  const TimeUnit unit = timeUnitFor(time.high);
  time = {0, time.high / unit.seconds};
  amps.take(0);  // a discharge current reads best from zero

  auto* chart = new QChart;
  chart->setTitle("Discharge curves: voltage (solid), current (dashed)");
  chart->legend()->setAlignment(Qt::AlignBottom);
  QCategoryAxis* timeAxis = tickedAxis(QString("Elapsed time [%1]").arg(unit.symbol), padded(time));
  QCategoryAxis* voltAxis = tickedAxis("Voltage [V]", padded(volts));
  QCategoryAxis* ampAxis = tickedAxis("Current [A]", padded(amps));
  chart->addAxis(timeAxis, Qt::AlignBottom);
  chart->addAxis(voltAxis, Qt::AlignLeft);
  chart->addAxis(ampAxis, Qt::AlignRight);
  ampAxis->setGridLineVisible(false);  // the voltage grid serves both
  ampAxis->setMinorGridLineVisible(false);

  for (std::size_t i = 0; i < curves.size(); ++i) {
    const QColor colour(kFileColours[i % kFileColours.size()]);
    QList<QPointF> voltPoints;
    QList<QPointF> ampPoints;
    voltPoints.reserve(static_cast<qsizetype>(curves[i].points.size()));
    ampPoints.reserve(static_cast<qsizetype>(curves[i].points.size()));
    for (const CurvePoint& p : curves[i].points) {
      voltPoints.append({p.seconds / unit.seconds, p.volts});
      ampPoints.append({p.seconds / unit.seconds, p.amps});
    }
    const QString label = QString::fromStdString(curves[i].label);
    const std::pair<QLineSeries*, QCategoryAxis*> lines[] = {
        {lineOf(label + " V", voltPoints, colour, Qt::SolidLine), voltAxis},
        {lineOf(label + " A", ampPoints, colour, Qt::DashLine), ampAxis}};
    for (const auto& [series, valueAxis] : lines) {
      chart->addSeries(series);
      series->attachAxis(timeAxis);
      series->attachAxis(valueAxis);
    }
  }
  return chart;
}

void render(QGraphicsScene& scene, QPaintDevice& device) {
  QPainter painter(&device);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area(0, 0, kPlotWidth, kPlotHeight);
  scene.render(&painter, area, area);
}

QByteArray encode(QGraphicsScene& scene, PlotFormat format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (format == PlotFormat::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(kPlotWidth, kPlotHeight));
    svg.setResolution(96);  // the size is written in mm; at 96 dpi a viewer shows it at kPlotWidth pixels
    svg.setViewBox(QRect(0, 0, kPlotWidth, kPlotHeight));
    svg.setTitle("Kelvora discharge curves");
    render(scene, svg);
  } else {
    QImage image(kPlotWidth, kPlotHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    render(scene, image);
    image.save(&buffer, "PNG");
  }
  return buffer.data();
}

bool draw(const std::vector<PlotCurve>& curves, const std::string& path, PlotFormat format, std::string& error) {
  QGraphicsScene scene;
  QChart* chart = buildChart(curves);
  scene.addItem(chart);
  chart->setGeometry(0, 0, kPlotWidth, kPlotHeight);
  const QByteArray bytes = encode(scene, format);

  QFile file(QString::fromStdString(path));
  if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(bytes) != bytes.size() || !file.flush()) {
    error = "cannot be written: " + file.errorString().toStdString();
    return false;
  }
  return true;
}

void useOffscreenWithoutDisplay() {
  if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
      !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

bool writePlot(const std::vector<PlotCurve>& curves, const std::string& path, PlotFormat format, std::string& error) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return draw(curves, path, format, error);
  useOffscreenWithoutDisplay();
  int argc = 1;
  char name[] = "kelvora-report";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  return draw(curves, path, format, error);
}

}  // namespace kelvora::report
