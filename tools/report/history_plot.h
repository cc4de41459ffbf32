#pragma once
#include <QPointF>
#include <QRectF>
#include <QString>

#include <string>
#include <vector>

#include "history/history_test.h"
#include "report/cli/command_line.h"

namespace kelvora::report {

// Where the history plot puts its plot area and each test's points, on an
// image of kPlotWidth x kPlotHeight.
struct HistoryPlotGeometry {
  QRectF plot;
  std::vector<QPointF> capacity;    // one per test, in the tests' order
  std::vector<QPointF> resistance;  // one per test that measured it
  bool rightAxis = false;           // some test measured its internal resistance
  struct DateLabel {
    QRectF box;  // where it is drawn, below the plot
    QString text;
  };
  std::vector<DateLabel> dates;  // the date axis' labels, left to right
};

HistoryPlotGeometry historyPlotGeometry(const std::vector<TestRow>& tests);

// Draws a cell's complete tests over their start dates into a PNG or SVG of
// kPlotWidth x kPlotHeight: the capacity [Ah] on the left axis and, when some
// test measured it, the mean internal resistance [mΩ] on the right, each test a
// point, the points joined by lines, the rated capacity as a dashed line where
// the tests give one; the cell's name in the title, a legend below. Runs
// without a display.
bool writeHistoryPlot(const std::string& cell, const std::vector<TestRow>& tests, const std::string& path,
                      PlotFormat format, std::string& error);

}  // namespace kelvora::report
