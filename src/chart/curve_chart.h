#pragma once
#include <QPainter>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "results/curve_envelope.h"

namespace kelvora {

// One run on a discharge chart.
struct ChartRun {
  QString label;
  const CurveEnvelope* curve = nullptr;  // not owned; may be empty
  double endVolts = 0;
  bool showEndVolts = true;
  std::size_t index = 0;  // picks the colour and, beyond twelve runs, a marker (chart_style.h)
  // A program's step changes, the elapsed seconds of each (not owned; may be
  // null): a thin vertical line in the run's colour across both bands at each
  // but a change at the run's start.
  const std::vector<std::int32_t>* stepChanges = nullptr;
};

struct ChartLook {
  double points = 9;       // font size of ticks, titles and legend, in points
  double lineWidth = 1.5;  // of the curves, in device pixels at 96 dpi
  bool legend = true;      // the style keys and one entry per run below the plot
};

// Paints every run against elapsed time ("経過時間 [s|min|h]" by the longest run)
// into area, in two bands over one time axis: above, the voltage (solid, left
// axis "測定電圧 [V]") with each run's end voltage as a dotted line in its colour
// (end voltages on one row take turns, dash by dash, so that each shows);
// below, the current (dashed, right axis "測定電流 [A]"), from the run's first
// line with the load on. So a current never lies on an end line, whatever their
// values. Below the plot a legend of the three line styles and of the runs.
// The curves are drawn from their envelopes merged to the area's pixel columns,
// so the cost of a paint does not grow with the length of a test.
void paintCurveChart(QPainter& painter, const QRectF& area, const std::vector<ChartRun>& runs, const ChartLook& look);

// The same chart on a white ground, painted again and again as a window
// redraws it: the ground, grid, tick labels, axis titles and legend are kept as
// an image while the axes, the area and the runs' names stay, so a redraw
// paints only the end voltages and curves over that image.
class CurveChartPainter {
 public:
  explicit CurveChartPainter(ChartLook look);
  ~CurveChartPainter();
  void paint(QPainter& painter, const QRectF& area, const std::vector<ChartRun>& runs);
  // How often the kept image was painted anew.
  int backdropsPainted() const { return backdropsPainted_; }

 private:
  struct Backdrop;
  ChartLook look_;
  std::unique_ptr<Backdrop> backdrop_;
  int backdropsPainted_ = 0;
};

}  // namespace kelvora
