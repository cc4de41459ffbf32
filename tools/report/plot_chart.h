#pragma once
#include <string>
#include <vector>

#include "chart/curve_chart.h"
#include "report/cli/run_report.h"

namespace kelvora::report {

inline constexpr int kPlotWidth = 1200;
inline constexpr int kPlotHeight = 720;

// The files as the curve chart draws them, one colour each, in their order.
std::vector<ChartRun> chartRunsOf(const std::vector<DrawnFile>& files);

// Draws voltage (solid, left axis) and current (dashed, right axis) of every file
// against elapsed time, one colour per file, with each file's end voltage and a
// legend, into a PNG or SVG of kPlotWidth x kPlotHeight; the files with a pulse
// map also draw it, one colour each, into pulseMapPlotPath(path) of the same
// size and format. Runs without a display.
bool writePlot(const std::vector<DrawnFile>& files, const std::string& path, PlotFormat format, std::string& error);

}  // namespace kelvora::report
