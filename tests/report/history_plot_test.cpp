#include "history_plot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSvgRenderer>

#include <cstdlib>
#include <filesystem>

#include "core/numbers.h"
#include "plot_chart.h"
#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora::report::test {
namespace {

using kelvora::test::dataLine;

constexpr QRgb kCapacityColour = 0x1f77b4;
constexpr QRgb kResistanceColour = 0xd62728;

bool near(QRgb p, QRgb colour) {
  return std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) + std::abs(qBlue(p) - qBlue(colour)) <
         40;
}

int pixelsNear(const QImage& image, const QRectF& area, QRgb colour) {
  int count = 0;
  for (int y = static_cast<int>(area.top()); y < static_cast<int>(area.bottom()); ++y)
    for (int x = static_cast<int>(area.left()); x < static_cast<int>(area.right()); ++x)
      count += near(image.pixel(x, y), colour) ? 1 : 0;
  return count;
}

TestRow test(const std::string& started, double capacity, std::optional<double> milliohm, double rated = 2.6) {
  TestRow t;
  t.bench = "bench-1";
  t.cell = "cell7";
  t.filePath = "/lab/" + started + ".csv";
  t.started = started;
  t.state = TestState::Complete;
  t.capacityAh = capacity;
  t.ratedAh = rated;
  if (milliohm) t.resistance = ResistanceSummary{*milliohm, *milliohm, *milliohm, 3};
  return t;
}

class HistoryPlot : public kelvora::test::SampleFiles {};

// Each test is a point in its colour where the axes put it: the capacity's
// falling, the resistance's rising, on the right axis only for the tests that
// measured it.
TEST_F(HistoryPlot, PngShowsEachTestsCapacityAndResistanceAtItsPoint) {
  const std::vector<TestRow> tests = {test("2024-01-10 09:00:00", 2.55, 48.0), test("2024-02-12 09:00:00", 2.48, 49.5),
                                      test("2024-03-20 09:00:00", 2.41, std::nullopt),
                                      test("2024-05-02 09:00:00", 2.30, 53.25)};
  std::string error;
  ASSERT_TRUE(writeHistoryPlot("cell7", tests, path("cell7.png"), PlotFormat::Png, error)) << error;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path("cell7.png")), "PNG"));
  EXPECT_EQ(image.size(), QSize(kPlotWidth, kPlotHeight));

  const HistoryPlotGeometry g = historyPlotGeometry(tests);
  ASSERT_EQ(g.capacity.size(), 4u);
  ASSERT_EQ(g.resistance.size(), 3u);
  EXPECT_TRUE(g.rightAxis);
  for (const QPointF& at : g.capacity) {
    EXPECT_TRUE(g.plot.contains(at));
    EXPECT_TRUE(near(image.pixel(at.toPoint()), kCapacityColour)) << at.x() << "," << at.y();
  }
  for (const QPointF& at : g.resistance) {
    EXPECT_TRUE(g.plot.contains(at));
    EXPECT_TRUE(near(image.pixel(at.toPoint()), kResistanceColour)) << at.x() << "," << at.y();
  }
  // Later tests lie to the right; the capacity falls and the resistance rises.
  for (std::size_t i = 1; i < g.capacity.size(); ++i) {
    EXPECT_GT(g.capacity[i].x(), g.capacity[i - 1].x());
    EXPECT_GT(g.capacity[i].y(), g.capacity[i - 1].y());
  }
  EXPECT_LT(g.resistance.back().y(), g.resistance.front().y());
  // The joining lines: colour between the first two points.
  const QPointF between = (g.capacity[0] + g.capacity[1]) / 2;
  EXPECT_GT(pixelsNear(image, QRectF(between - QPointF(3, 3), QSizeF(7, 7)), kCapacityColour), 0);
}

TEST_F(HistoryPlot, WithoutResistanceThereIsNoRightAxisAndNoResistanceColour) {
  const std::vector<TestRow> tests = {test("2024-01-10 09:00:00", 2.55, std::nullopt, 0),
                                      test("2024-01-10 15:00:00", 2.50, std::nullopt, 0)};
  std::string error;
  ASSERT_TRUE(writeHistoryPlot("cell7", tests, path("cell7.png"), PlotFormat::Png, error)) << error;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path("cell7.png")), "PNG"));
  const HistoryPlotGeometry g = historyPlotGeometry(tests);
  EXPECT_FALSE(g.rightAxis);
  EXPECT_TRUE(g.resistance.empty());
  EXPECT_EQ(pixelsNear(image, QRectF(0, 0, kPlotWidth, kPlotHeight), kResistanceColour), 0);
  for (const QPointF& at : g.capacity) EXPECT_TRUE(near(image.pixel(at.toPoint()), kCapacityColour));
}

TEST_F(HistoryPlot, OneTestStandsInTheMiddleAndSvgIsAPictureOfTheSameSize) {
  const std::vector<TestRow> tests = {test("2024-01-10 09:00:00", 2.55, 48.0)};
  const HistoryPlotGeometry g = historyPlotGeometry(tests);
  ASSERT_EQ(g.capacity.size(), 1u);
  EXPECT_NEAR(g.capacity[0].x(), g.plot.center().x(), 1);
  std::string error;
  ASSERT_TRUE(writeHistoryPlot("cell7", tests, path("cell7.svg"), PlotFormat::Svg, error)) << error;
  QSvgRenderer svg(QString::fromStdString(path("cell7.svg")));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox(), QRect(0, 0, kPlotWidth, kPlotHeight));
  EXPECT_FALSE(writeHistoryPlot("cell7", tests, path("missing/cell7.png"), PlotFormat::Png, error));
  EXPECT_EQ(error.rfind("cannot be written", 0), 0u) << error;
}

// Whatever the span of the tests, the date axis names when they ran: each label
// is dark text below the plot where the geometry puts it, whole inside the
// image, and no two labels overlap.
struct DateSpanCase {
  const char* name;
  std::vector<const char*> started;
  std::size_t fewestLabels;
  friend std::ostream& operator<<(std::ostream& os, const DateSpanCase& c) { return os << c.name; }
};

class HistoryPlotDates : public HistoryPlot, public ::testing::WithParamInterface<DateSpanCase> {};

TEST_P(HistoryPlotDates, LabelsTheDatesBelowThePlot) {
  const DateSpanCase& c = GetParam();
  std::vector<TestRow> tests;
  for (const char* started : c.started) tests.push_back(test(started, 2.5, std::nullopt));
  std::string error;
  ASSERT_TRUE(writeHistoryPlot("cell7", tests, path("cell7.png"), PlotFormat::Png, error)) << error;
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path("cell7.png")), "PNG"));
  const HistoryPlotGeometry g = historyPlotGeometry(tests);
  ASSERT_GE(g.dates.size(), c.fewestLabels);
  const QRectF whole(0, 0, kPlotWidth, kPlotHeight);
  for (std::size_t i = 0; i < g.dates.size(); ++i) {
    const HistoryPlotGeometry::DateLabel& d = g.dates[i];
    EXPECT_FALSE(d.text.isEmpty());
    EXPECT_GT(d.box.top(), g.plot.bottom());
    EXPECT_TRUE(whole.contains(d.box)) << d.text.toStdString();
    if (i > 0) {
      EXPECT_GT(d.box.left(), g.dates[i - 1].box.right()) << d.text.toStdString();
    }
    int dark = 0;
    for (int y = static_cast<int>(d.box.top()); y < static_cast<int>(d.box.bottom()); ++y)
      for (int x = static_cast<int>(d.box.left()); x < static_cast<int>(d.box.right()); ++x)
        dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
    EXPECT_GT(dark, 10) << d.text.toStdString();
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Span, HistoryPlotDates,
    ::testing::Values(
        DateSpanCase{"four minutes", {"2024-01-10 09:00:00", "2024-01-10 09:04:00"}, 2},
        DateSpanCase{"ten seconds", {"2024-01-10 23:59:55", "2024-01-11 00:00:05"}, 2},
        DateSpanCase{"one test", {"2024-01-10 09:00:00"}, 2},
        DateSpanCase{"five hours", {"2024-01-10 09:00:00", "2024-01-10 14:00:00"}, 2},
        DateSpanCase{"four months", {"2024-01-10 09:00:00", "2024-05-02 09:00:00"}, 2}),
    kelvora::test::RowName());
// clang-format on

// The real program, without display or platform settings: an import, then the
// cell's history and its plot in one run.
TEST_F(HistoryPlot, TheProgramImportsAndShowsACellsHistory) {
  std::filesystem::create_directories(file("lab"));
  for (int month = 1; month <= 3; ++month) {
    std::vector<std::string> lines;
    for (int h = 0; h <= 4 - month / 2; ++h)
      lines.push_back(dataLine("2024/0" + std::to_string(month) + "/01", std::to_string(10 + h) + ":00:00",
                               h == 0 ? "0" : std::to_string(h) + ":00:00",
                               formatNumber(12.0 - h * 0.5, Pattern::Fixed3), "1.000"));
    writeSampleFile("lab/cell9_00" + std::to_string(month) + ".csv", lines);
  }
  const auto run = [&](const QStringList& args, QByteArray& out) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    process.setProcessEnvironment(env);
    process.start(QString(KELVORA_BIN_DIR) + "/kelvora-report",
                  QStringList{"--db", QString::fromStdString(path("h.sqlite"))} + args);
    EXPECT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
    // The Windows program's standard output ends its lines with CR LF.
    out = process.readAllStandardOutput().replace("\r\n", "\n");
    return process.exitCode();
  };
  QByteArray out;
  EXPECT_EQ(run({"--import", QString::fromStdString(path("lab")), "--bench", "bench-1"}, out), 0);
  EXPECT_EQ(out.toStdString(), "取り込み: 追加 3, 更新 0, 既知 0, 読めない 0\n");
  EXPECT_EQ(run({"--history", "cell9", "--history-plot", "cell9", QString::fromStdString(path("cell9.png"))}, out), 0);
  EXPECT_NE(out.indexOf("セル cell9: 試験 3 件"), -1) << out.toStdString();
  EXPECT_NE(out.indexOf("初回→最終: -25.0 %（4.000 Ah → 3.000 Ah）"), -1) << out.toStdString();
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path("cell9.png"))));
  EXPECT_EQ(image.size(), QSize(kPlotWidth, kPlotHeight));
}

}  // namespace
}  // namespace kelvora::report::test
