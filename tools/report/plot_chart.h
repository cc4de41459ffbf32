#pragma once
#include <string>
#include <vector>

#include "report/core/run_report.h"

namespace kelvora::report {

inline constexpr int kPlotWidth = 1200;
inline constexpr int kPlotHeight = 720;

// Draws voltage (solid, left axis) and current (dashed, right axis) of every curve
// against elapsed time, one colour per file, with a legend, into a PNG or SVG of
// kPlotWidth x kPlotHeight. Runs without a display: when no QApplication exists it
// makes one for the call, on the offscreen platform unless a display is set.
bool writePlot(const std::vector<PlotCurve>& curves, const std::string& path, PlotFormat format, std::string& error);

}  // namespace kelvora::report
