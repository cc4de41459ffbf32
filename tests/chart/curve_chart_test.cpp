// The discharge chart as it is painted: pixels of real images.
#include "chart/curve_chart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <set>

namespace kelvora {
namespace {

using results::CurveEnvelope;
using Quantity = CurveEnvelope::Quantity;

constexpr int kWidth = 1200;
constexpr int kHeight = 720;

QImage blank(int width = kWidth, int height = kHeight) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

constexpr ChartLook kLook{10, 2, true};

QImage paint(const std::vector<ChartRun>& runs, QSize size = {kWidth, kHeight}) {
  QImage image = blank(size.width(), size.height());
  QPainter painter(&image);
  paintCurveChart(painter, QRectF(QPointF(0, 0), size), runs, kLook);
  return image;
}

bool near(QRgb p, QRgb colour) {
  return std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) + std::abs(qBlue(p) - qBlue(colour)) < 40;
}

// Rows of the image in which more than a fifth of the pixels have the colour.
int longRowsOf(const QImage& image, QColor colour) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += near(image.pixel(x, y), colour.rgb());
    rows += count > image.width() / 5;
  }
  return rows;
}

CurveEnvelope flatRun(double volts, double amps, int seconds) {
  CurveEnvelope curve;
  for (int t = 0; t <= seconds; ++t) curve.add({static_cast<double>(t), volts, amps});
  return curve;
}

TEST(CurveChart, ALineFromTheEnvelopeCoversThePixelsOfALineThroughEverySample) {
  // 400 000 samples with noise and short dips that thinning would lose.
  std::vector<results::CurvePoint> samples;
  CurveEnvelope envelope;
  for (int i = 0; i < 400'000; ++i) {
    const double t = i;
    const double dip = i % 9973 < 3 ? 0.8 : 0.0;
    samples.push_back({t, 12.6 - 2.6 * t / 400'000 + 0.05 * std::sin(t / 37.0) - dip, 2.0});
    envelope.add(samples.back());
  }
  const int width = 800;
  const int height = 400;
  const auto x = [&](double t) { return t / 400'000 * width; };
  const auto y = [&](double v) { return (13.0 - v) / 4.0 * height; };
  QImage everyPoint = blank(width, height);
  QImage fromEnvelope = blank(width, height);
  {
    QPainter p(&everyPoint);
    p.setPen(QPen(Qt::black, 1));
    QPolygonF line;
    for (const auto& s : samples) line.append(QPointF(x(s.seconds), y(s.volts)));
    p.drawPolyline(line);
  }
  {
    QPainter p(&fromEnvelope);
    p.setPen(QPen(Qt::black, 1));
    QPolygonF line;
    for (const auto& pt : envelope.lineInColumns(Quantity::Volts, 0, 400'000, width))
      line.append(QPointF(x(pt.seconds), y(pt.value)));
    p.drawPolyline(line);
  }
  // Every inked pixel of either image has an inked pixel of the other within one
  // pixel: the same line to the eye, whatever the rasteriser does at its edges.
  const auto inkedAt = [](const QImage& image, int px, int py) {
    return px >= 0 && py >= 0 && px < image.width() && py < image.height() && qGray(image.pixel(px, py)) < 128;
  };
  const auto nearInk = [&](const QImage& image, int px, int py) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (inkedAt(image, px + dx, py + dy)) return true;
    return false;
  };
  int inked = 0;
  int astray = 0;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      const bool a = inkedAt(everyPoint, px, py);
      const bool b = inkedAt(fromEnvelope, px, py);
      inked += a;
      astray += (a && !nearInk(fromEnvelope, px, py)) || (b && !nearInk(everyPoint, px, py));
    }
  ASSERT_GT(inked, 5000);
  EXPECT_LE(astray, inked / 1000) << astray << " of " << inked;
}

TEST(CurveChart, TwelveRunsGetTwelveColoursBeforeOneRepeats) {
  std::set<QRgb> colours;
  for (std::size_t i = 0; i < 12; ++i) colours.insert(runColour(i).rgb());
  EXPECT_EQ(colours.size(), 12u);
  EXPECT_EQ(runColour(12), runColour(0));  // from here a marker tells the runs apart
}

TEST(CurveChart, EachRunShowsItsVoltageCurrentAndEndVoltageLines) {
  const CurveEnvelope curve = flatRun(12.0, 2.0, 600);
  ChartRun run{QStringLiteral("cell1"), &curve, 10.0, false, 0};
  const int withoutEnd = longRowsOf(paint({run}), runColour(0));
  run.showEndVolts = true;
  const int withEnd = longRowsOf(paint({run}), runColour(0));
  EXPECT_GE(withoutEnd, 2);  // the solid voltage and the dashed current
  EXPECT_GT(withEnd, withoutEnd);
}

TEST(CurveChart, TenRunsAllReachTheLegend) {
  std::vector<CurveEnvelope> curves;
  for (int i = 0; i < 10; ++i) curves.push_back(flatRun(12.0 - i * 0.1, 2.0, 60));
  std::vector<ChartRun> runs;
  for (std::size_t i = 0; i < 10; ++i)
    runs.push_back({QStringLiteral("soak_cell_%1_long_name").arg(i), &curves[i], 10, true, i});
  const QImage image = paint(runs);
  // The legend lies below the time axis: every colour must be there.
  for (std::size_t i = 0; i < 10; ++i) {
    int found = 0;
    for (int y = kHeight * 3 / 4; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) found += near(image.pixel(x, y), runColour(i).rgb());
    EXPECT_GT(found, 20) << "run " << i;
  }
}

TEST(CurveChart, ARunOfOneLineIsAVisibleDot) {
  const CurveEnvelope curve = flatRun(12.0, 2.0, 0);
  const QImage image = paint({{QStringLiteral("one"), &curve, 10, false, 1}});
  int found = 0;
  for (int y = 0; y < kHeight * 3 / 4; ++y)
    for (int x = 0; x < kWidth; ++x) found += near(image.pixel(x, y), runColour(1).rgb());
  EXPECT_GT(found, 8);
}

TEST(CurveChart, APainterThatKeepsItsBackdropPaintsWhatAFreshChartPaints) {
  CurveEnvelope curve;
  for (int t = 0; t <= 100; ++t) curve.add({static_cast<double>(t), 12.6 - 0.01 * t, 2.0});
  const CurveEnvelope none;
  const std::vector<ChartRun> runs{{QStringLiteral("CH1"), &curve, 10.0, true, 0},
                                   {QStringLiteral("CH2"), &none, 0, false, 1}};
  CurveChartPainter chart(kLook);
  const auto viaPainter = [&](QSize size) {
    QImage image = blank(size.width(), size.height());
    QPainter painter(&image);
    chart.paint(painter, QRectF(QPointF(0, 0), size), runs);
    return image;
  };
  const QSize size(kWidth, kHeight);
  EXPECT_TRUE(viaPainter(size) == paint(runs, size));
  EXPECT_EQ(chart.backdropsPainted(), 1);

  // A sample within the axes: the same backdrop under a longer curve.
  curve.add({101, 11.5, 2.0});
  EXPECT_TRUE(viaPainter(size) == paint(runs, size));
  EXPECT_EQ(chart.backdropsPainted(), 1);

  // Samples that stretch the time axis, and then a new size: a new backdrop each.
  curve.add({4000, 11.0, 2.0});
  EXPECT_TRUE(viaPainter(size) == paint(runs, size));
  EXPECT_EQ(chart.backdropsPainted(), 2);
  const QSize smaller(800, 500);
  EXPECT_TRUE(viaPainter(smaller) == paint(runs, smaller));
  EXPECT_EQ(chart.backdropsPainted(), 3);
}

}  // namespace
}  // namespace kelvora
