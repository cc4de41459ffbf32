// The discharge chart as it is painted: pixels of real images.
#include "chart/curve_chart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <set>

#include "chart/chart_style.h"
#include "results/run_figures.h"
#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora {
namespace {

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
  return std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) + std::abs(qBlue(p) - qBlue(colour)) <
         40;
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

// A constant current and a voltage falling from `from` to `to` over ten minutes:
// the current draws a long row of pixels, the voltage none.
CurveEnvelope fallingRun(double from, double to, double amps) {
  CurveEnvelope curve;
  for (int t = 0; t <= 600; ++t) curve.add({static_cast<double>(t), from + (to - from) * t / 600, amps});
  return curve;
}

// The rows of the image in which more than `share` of the pixels have the colour.
std::set<int> rowsOf(const QImage& image, QColor colour, double share) {
  std::set<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += near(image.pixel(x, y), colour.rgb());
    if (count > image.width() * share) rows.insert(y);
  }
  return rows;
}

// The distance in rows from y to the nearest row of rows.
int distance(int y, const std::set<int>& rows) {
  int nearest = INT_MAX;
  for (int r : rows) nearest = std::min(nearest, std::abs(r - y));
  return nearest;
}

TEST(CurveChart, ALineFromTheEnvelopeCoversThePixelsOfALineThroughEverySample) {
  // 400 000 samples with noise and short dips that thinning would lose.
  std::vector<CurvePoint> samples;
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

struct ClearCase {
  const char* name;
  std::vector<double> amps;      // of each run
  std::vector<double> endVolts;  // of each run
  std::vector<double> lowest;    // the voltage each run falls to from 12.7 V
  friend std::ostream& operator<<(std::ostream& os, const ClearCase& c) { return os << c.name; }
};

class EndLinesClear : public ::testing::TestWithParam<ClearCase> {};

// No current lies on an end line, whatever their values: each run's end line
// draws rows of its own, apart from every current.
TEST_P(EndLinesClear, NoCurrentLiesOnAnEndLine) {
  const ClearCase& c = GetParam();
  std::vector<CurveEnvelope> curves;
  for (std::size_t i = 0; i < c.amps.size(); ++i) curves.push_back(fallingRun(12.7, c.lowest[i], c.amps[i]));
  std::vector<ChartRun> runs;
  for (std::size_t i = 0; i < curves.size(); ++i)
    runs.push_back({QStringLiteral("CH%1").arg(i + 1), &curves[i], c.endVolts[i], false, i});
  const QImage currents = paint(runs);
  for (ChartRun& run : runs) run.showEndVolts = true;
  const QImage withEnds = paint(runs);
  std::set<int> currentRows;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::set<int> rows = rowsOf(currents, runColour(i), 0.125);
    ASSERT_FALSE(rows.empty()) << "no current of CH" << i + 1;
    currentRows.insert(rows.begin(), rows.end());
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::set<int> endRows;
    for (int y : rowsOf(withEnds, runColour(i), 0.125))
      if (distance(y, currentRows) > 0) endRows.insert(y);
    ASSERT_FALSE(endRows.empty()) << "the end line of CH" << i + 1 << " lies on a current";
    for (int y : endRows) EXPECT_GE(distance(y, currentRows), 4) << "CH" << i + 1 << " row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndLinesClear,
                         ::testing::Values(
                             // The demo bench: 1.0 A on a 0 to 2 A axis at the height of 10.5 V on an 8 to 13 V axis.
                             ClearCase{
                                 "OneAmpAtTenAndAHalfVolts", {1.0, 1.5, 0.52}, {10.5, 10.5, 9.0}, {10.4, 10.4, 8.8}},
                             ClearCase{"OneRun", {2.0}, {10.0}, {9.9}},
                             ClearCase{"CurrentAtTheTopOfItsAxis", {5.0, 2.5}, {12.5, 11.0}, {12.4, 10.9}}),
                         kelvora::test::RowName());

// Runs that end at the same voltage all show on that line: along its row each
// colour takes its turn.
TEST(CurveChart, EqualEndVoltagesShowEveryColour) {
  const std::vector<CurveEnvelope> curves{fallingRun(12.7, 10.4, 1.0), fallingRun(12.6, 10.45, 1.5),
                                          fallingRun(12.5, 10.3, 0.7)};
  std::vector<ChartRun> runs;
  for (std::size_t i = 0; i < curves.size(); ++i)
    runs.push_back({QStringLiteral("CH%1").arg(i + 1), &curves[i], 10.5, true, i});
  const QImage image = paint(runs);
  std::set<int> shared;
  for (int y = 0; y < image.height(); ++y) {
    bool all = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      int count = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int x = 0; x < image.width(); ++x)
          count += y + dy >= 0 && y + dy < image.height() && near(image.pixel(x, y + dy), runColour(i).rgb());
      all = all && count > image.width() / 6;
    }
    if (all) shared.insert(y);
  }
  EXPECT_FALSE(shared.empty()) << "no row shows the end line in every colour";
}

// The current is drawn from the line the load came on at: no ramp from the
// start line's 0 A, nothing of the run's colour below its current.
TEST(CurveChart, TheCurrentStartsAtTheLineTheLoadCameOn) {
  RunFigures figures;
  Interval interval{};
  std::string why;
  for (const std::string& line : test::testClockRun(240, 30)) ASSERT_TRUE(figures.addLine(line, interval, why)) << why;
  const ChartRun run{QStringLiteral("CH1"), &figures.curve(), 10, false, 0};
  QImage image = blank();
  {
    QPainter painter(&image);
    paintCurveChart(painter, QRectF(0, 0, kWidth, kHeight), {run}, ChartLook{10, 2, false});
  }
  const QColor colour = runColour(0);
  const std::set<int> currentRows = rowsOf(image, colour, 0.125);
  ASSERT_FALSE(currentRows.empty());
  const int below = *currentRows.rbegin() + 2;
  int astray = 0;
  for (int y = below; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) astray += near(image.pixel(x, y), colour.rgb());
  EXPECT_EQ(astray, 0) << "pixels of the current below its line";

  // The voltage runs from 0 s, the current from 31 s, both to 240 s.
  int left = image.width();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < left; ++x)
      if (near(image.pixel(x, y), colour.rgb())) left = x;
  int currentLeft = image.width();
  int currentRight = 0;
  for (int x = 0; x < image.width(); ++x)
    if (near(image.pixel(x, *currentRows.begin()), colour.rgb())) {
      currentLeft = std::min(currentLeft, x);
      currentRight = std::max(currentRight, x);
    }
  const double perSecond = (currentRight - left) / 240.0;
  EXPECT_NEAR(currentLeft, left + 31 * perSecond, 3);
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

// A program's step changes: a thin vertical line at each, in the run's colour,
// over most of the plot's height; none at the run's start; a run without
// changes paints exactly as before.
TEST(CurveChartStepChanges, AThinLineAtEachChangeButTheStart) {
  const CurveEnvelope curve = fallingRun(12.6, 11.0, 2);
  const std::vector<std::int32_t> changes{0, 150, 300, 450};
  const QImage plain = paint({{"CH1", &curve, 10.5, true, 0}});
  const QImage marked = paint({{"CH1", &curve, 10.5, true, 0, &changes}});
  const QImage none = paint({{"CH1", &curve, 10.5, true, 0, nullptr}});
  EXPECT_EQ(plain, none);
  // Columns in which most rows changed: the lines, one or two pixels each.
  std::vector<int> columns;
  for (int x = 0; x < kWidth; ++x) {
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) changed += plain.pixel(x, y) != marked.pixel(x, y);
    if (changed > kHeight / 2) columns.push_back(x);
  }
  ASSERT_FALSE(columns.empty());
  std::vector<std::vector<int>> groups;
  for (int x : columns) {
    if (groups.empty() || x > groups.back().back() + 1) groups.emplace_back();
    groups.back().push_back(x);
  }
  ASSERT_EQ(groups.size(), 3u);
  for (const auto& g : groups) EXPECT_LE(g.size(), 2u);
  // Evenly apart, as the changes are on the time axis.
  EXPECT_NEAR(groups[1].front() - groups[0].front(), groups[2].front() - groups[1].front(), 1);
}

}  // namespace
}  // namespace kelvora
