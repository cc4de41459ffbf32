// The graph window as it shows: real widgets on the offscreen platform, fed
// through the same sink the sample files tell.
#include "ui/graph_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTableWidget>

#include <cmath>

#include "chart/chart_style.h"
#include "chart/curve_chart.h"
#include "core/numbers.h"
#include "core/time_text.h"
#include "results/run_summary.h"
#include "results/sample_files.h"
#include "support/case_names.h"

namespace kelvora {
namespace {

// The line of second t of a test: 2 A more per channel, the voltage falling.
std::string lineAt(int ch, int t) {
  const double volts = 12.6 - 0.01 * t * (ch + 1);
  return "2026/12/22,18:" + twoDigits(t / 60) + ":" + twoDigits(t % 60) + "," +
         (t == 0 ? "0" : "0:" + twoDigits(t / 60) + ":" + twoDigits(t % 60)) + "," +
         formatNumber(volts, Pattern::Fixed3) + ",11.000,CC,2.000," + formatNumber(2.0 + ch, Pattern::Fixed3) +
         ",6.00,24.0,ON,0";
}

class GraphWindowTest : public ::testing::Test {
 protected:
  GraphWindowTest() { state.Tables.fill(); }

  void run(int ch, int seconds, int from = 0) {
    if (from == 0) live.sampleFileStarted(Channel{ch}, "cell" + std::to_string(ch + 1));
    for (int t = from; t < from + seconds; ++t) live.sampleLineWritten(Channel{ch}, lineAt(ch, t));
  }
  QString cell(int ch, int column) { return window.table().item(ch, column)->text(); }

  // Pixels of the chart in a channel's colour.
  int pixelsOf(int ch) {
    const QImage image = window.chart().grab().toImage();
    const QRgb colour = runColour(static_cast<std::size_t>(ch)).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        count += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                     std::abs(qBlue(p) - qBlue(colour)) <
                 40;
      }
    return count;
  }

  State state;
  LiveRuns live;
  GraphWindow window{live, state, nullptr};
};

TEST_F(GraphWindowTest, IsAResizableWindowCalledGraph) {
  EXPECT_EQ(window.windowTitle(), QStringLiteral("グラフ"));
  EXPECT_TRUE(window.isWindow());
  EXPECT_NE(window.minimumSize(), window.maximumSize());
}

TEST_F(GraphWindowTest, ShowsFourSeriesAndTheirFigures) {
  for (int ch = 0; ch < kChannelCount; ++ch) run(ch, 120);
  state.Run[Channel{0}].Testing = kTrue;
  state.Run[Channel{1}].EndReached = kTrue;
  window.show();
  window.refresh();
  for (int ch = 0; ch < kChannelCount; ++ch) EXPECT_GT(pixelsOf(ch), 200) << "CH" << ch + 1;
  EXPECT_EQ(cell(0, 0), QStringLiteral("試験中"));
  EXPECT_EQ(cell(1, 0), QStringLiteral("終止電圧到達"));
  EXPECT_EQ(cell(2, 0), QStringLiteral("終了"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("0:01:59"));
  const RunSummary s = live.figures(Channel{3}).summary();
  EXPECT_EQ(cell(3, 2).toStdString(), formatSignificant(s.capacityAh, 4, 3));
  EXPECT_EQ(cell(3, 4), QStringLiteral("5.000"));
  EXPECT_EQ(cell(3, 5), QStringLiteral("12.600"));
  EXPECT_EQ(cell(3, 8), QStringLiteral("11.000"));
}

// A finished test whose test clock ran a second ahead of the wall clock and
// whose load came on two lines after the start: the window shows the panel's
// elapsed time, the last line's, and the load's mean current, the setpoint.
TEST_F(GraphWindowTest, ShowsTheTestClocksElapsedTimeAndTheMeanCurrentWhileTheLoadWasOn) {
  live.sampleFileStarted(Channel{1}, "cell2");
  for (const std::string& line : test::testClockRun(241, 2)) live.sampleLineWritten(Channel{1}, line);
  window.show();
  window.refresh();
  EXPECT_EQ(cell(1, 1), QStringLiteral("0:04:02"));
  EXPECT_EQ(cell(1, 4), QStringLiteral("1.000"));
  EXPECT_TRUE(window.table().horizontalHeaderItem(1)->toolTip().contains(QStringLiteral("パネルの経過時間")));
  EXPECT_TRUE(window.table().horizontalHeaderItem(4)->toolTip().contains(QStringLiteral("Loadフラグ ON")));
}

TEST_F(GraphWindowTest, RedrawsAfterASampleAndNotWithoutOne) {
  run(0, 10);
  window.show();
  window.refresh();
  const int redraws = window.redraws();
  const QString before = cell(0, 1);
  window.refresh();  // nothing new: no redraw
  EXPECT_EQ(window.redraws(), redraws);
  run(0, 1, 10);
  window.refresh();
  EXPECT_EQ(window.redraws(), redraws + 1);
  EXPECT_NE(cell(0, 1), before);
  EXPECT_EQ(cell(0, 1), QStringLiteral("0:00:10"));
}

TEST_F(GraphWindowTest, ANewTestClearsOnlyItsChannel) {
  run(0, 60);
  run(1, 60);
  window.show();
  window.refresh();
  ASSERT_GT(pixelsOf(0), 200);
  run(0, 0);  // CH1's new file, no line yet
  window.refresh();
  EXPECT_EQ(cell(0, 2), QStringLiteral("-"));
  EXPECT_NE(cell(1, 2), QStringLiteral("-"));
  EXPECT_GT(pixelsOf(1), 200);
}

TEST_F(GraphWindowTest, ClosingAndOpeningAgainKeepsWhatItShowed) {
  run(2, 30);
  window.show();
  window.refresh();
  const QString capacity = cell(2, 2);
  window.close();
  EXPECT_FALSE(window.isVisible());
  window.show();
  EXPECT_EQ(cell(2, 2), capacity);
  EXPECT_GT(pixelsOf(2), 100);
}

struct EndStateCase {
  const char* name;
  EndReason cause;
  const char* shown;
  friend std::ostream& operator<<(std::ostream& os, const EndStateCase& c) { return os << c.name; }
};

class GraphWindowEnd : public GraphWindowTest, public ::testing::WithParamInterface<EndStateCase> {};

TEST_P(GraphWindowEnd, TheStateNamesTheEndReached) {
  run(1, 30);
  state.Run[Channel{1}].EndReached = kTrue;
  state.Run[Channel{1}].EndCause = GetParam().cause;
  window.show();
  window.refresh();
  EXPECT_EQ(cell(1, 0), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Ends, GraphWindowEnd,
                         ::testing::Values(EndStateCase{"voltage", EndReason::Voltage, "終止電圧到達"},
                                           EndStateCase{"no cause noted", EndReason::None, "終止電圧到達"},
                                           EndStateCase{"capacity", EndReason::Capacity, "容量到達"},
                                           EndStateCase{"energy", EndReason::Energy, "電力量到達"},
                                           EndStateCase{"time", EndReason::Time, "時間到達"}),
                         test::RowName());

// At the smallest size the state stays on one line, its column as wide as the text.
TEST_F(GraphWindowTest, TheLongestEndFitsItsColumnAt640x480) {
  run(1, 30);
  state.Run[Channel{1}].EndReached = kTrue;
  window.resize(640, 480);
  window.show();
  window.refresh();
  const QTableWidget& table = window.table();
  const int text = table.fontMetrics().horizontalAdvance(QStringLiteral("終止電圧到達"));
  EXPECT_GE(table.columnWidth(0), text + 4);
}

constexpr int kResistanceColumn = 9;

// The mean of the channel's pulses, its first, last and count in the cell's
// tooltip; "-" for a channel without a pulse.
TEST_F(GraphWindowTest, ShowsTheMeanResistanceOfThePulses) {
  run(0, 30);
  for (double milliohm : {45.2, 47.9, 46.0}) state.Resistance[Channel{0}].add(milliohm);
  window.show();
  window.refresh();
  EXPECT_EQ(window.table().horizontalHeaderItem(kResistanceColumn)->text(), QStringLiteral("内部\n抵抗\n[mΩ]"));
  EXPECT_TRUE(window.table().horizontalHeaderItem(kResistanceColumn)->toolTip().contains(QStringLiteral("平均")));
  EXPECT_EQ(cell(0, kResistanceColumn), QStringLiteral("46.37"));
  const QString tip = window.table().item(0, kResistanceColumn)->toolTip();
  EXPECT_EQ(tip, QStringLiteral("パルス 3 回の平均。初回 45.20 mΩ、最終 46.00 mΩ"));
  EXPECT_EQ(cell(1, kResistanceColumn), QStringLiteral("-"));

  // A new test's pulses replace the figures the window shows.
  state.Resistance[Channel{0}] = {};
  state.Resistance[Channel{0}].add(50.125);
  window.refresh();
  EXPECT_EQ(cell(0, kResistanceColumn), QStringLiteral("50.13"));
  EXPECT_EQ(window.table().item(0, kResistanceColumn)->toolTip(),
            QStringLiteral("パルス 1 回の平均。初回 50.13 mΩ、最終 50.13 mΩ"));
}

constexpr int kRatedPercentColumn = 10;
constexpr int kTimeLeftColumn = 11;
constexpr int kGradeColumn = 12;

// A running test with a rating shows its share of it and the time left at its
// mean current; one without a rating, or without current, shows "-" in both,
// and neither has a grade yet.
TEST_F(GraphWindowTest, ARatedRunningTestShowsItsShareOfTheRatingAndTheTimeLeft) {
  run(0, 120);  // 2 A
  run(1, 120);
  state.Options[Channel{0}].RatedAh = 1;
  state.Options[Channel{0}].PassPercent = 80;
  for (int ch : {0, 1}) state.Run[Channel{ch}].Testing = kTrue;
  window.show();
  window.refresh();
  const RunSummary s = live.summary(Channel{0});
  ASSERT_NEAR(s.meanAmps, 2.0, 1e-9);
  EXPECT_EQ(cell(0, kRatedPercentColumn).toStdString(), formatDecimals(s.capacityAh * 100, 1));
  EXPECT_EQ(cell(0, kTimeLeftColumn).toStdString(), durationText(std::llround((1 - s.capacityAh) / 2 * 3600)));
  EXPECT_EQ(cell(0, kTimeLeftColumn), QStringLiteral("0:28:01"));
  EXPECT_EQ(cell(0, kGradeColumn), QStringLiteral("-"));
  for (int c : {kRatedPercentColumn, kTimeLeftColumn, kGradeColumn}) EXPECT_EQ(cell(1, c), QStringLiteral("-")) << c;
  // A channel with no run yet.
  for (int c : {kRatedPercentColumn, kTimeLeftColumn, kGradeColumn}) EXPECT_EQ(cell(2, c), QStringLiteral("-")) << c;
}

// A rating the test has already passed leaves no time; a load that drew no
// current gives no estimate.
TEST_F(GraphWindowTest, TheTimeLeftStopsAtZeroAndNeedsCurrent) {
  run(0, 120);
  state.Options[Channel{0}].RatedAh = 0.01;
  state.Run[Channel{0}].Testing = kTrue;
  live.sampleFileStarted(Channel{1}, "idle");
  for (int t = 0; t < 30; ++t)
    live.sampleLineWritten(Channel{1}, "2026/12/22,18:00:" + twoDigits(t) + "," +
                                           (t == 0 ? "0" : "0:00:" + twoDigits(t)) +
                                           ",12.600,11.000,CC,2.000,0.000,0.00,0.0,OFF,0");
  state.Options[Channel{1}].RatedAh = 1;
  state.Run[Channel{1}].Testing = kTrue;
  window.show();
  window.refresh();
  EXPECT_EQ(cell(0, kTimeLeftColumn), QStringLiteral("0:00:00"));
  EXPECT_EQ(cell(1, kRatedPercentColumn), QStringLiteral("0.0"));
  EXPECT_EQ(cell(1, kTimeLeftColumn), QStringLiteral("-"));
}

// An ended test shows its results line's grade and its share of the rating the
// line keeps, though the options now hold the next test's; no time is left.
TEST_F(GraphWindowTest, AnEndedTestShowsItsGradeAndTheRatingItRanWith) {
  run(3, 60);
  TestResult result;
  result.channel = Channel{3};
  result.capacityAh = 0.5;
  result.ratedAh = 2;
  result.grade = Grade::Fail;
  live.testEnded(Channel{3}, result);
  state.Options[Channel{3}].RatedAh = 5;
  state.Run[Channel{3}].EndReached = kTrue;
  state.Run[Channel{3}].EndGrade = Grade::Fail;
  window.show();
  window.refresh();
  EXPECT_EQ(cell(3, kRatedPercentColumn), QStringLiteral("25.0"));
  EXPECT_EQ(cell(3, kTimeLeftColumn), QStringLiteral("-"));
  EXPECT_EQ(cell(3, kGradeColumn), QStringLiteral("不合格"));
  state.Run[Channel{3}].EndGrade = Grade::Pass;
  window.refresh();
  EXPECT_EQ(cell(3, kGradeColumn), QStringLiteral("合格"));
}

}  // namespace
}  // namespace kelvora
