#include "plot_chart.h"

#include <QPainter>

#include "drawing_output.h"

namespace kelvora::report {
namespace {

const ChartLook kPlotLook{10, 2, true};

QByteArray encode(const std::vector<ChartRun>& runs, PlotFormat format) {
  return encodeDrawing(
      QSize(kPlotWidth, kPlotHeight), QStringLiteral("Kelvora discharge curves"), format,
      [&](QPainter& painter) { paintCurveChart(painter, QRectF(0, 0, kPlotWidth, kPlotHeight), runs, kPlotLook); });
}

bool draw(const std::vector<DrawnFile>& files, const std::string& path, PlotFormat format, std::string& error) {
  return writeDrawing(path, encode(chartRunsOf(files), format), error);
}

}  // namespace

std::vector<ChartRun> chartRunsOf(const std::vector<DrawnFile>& files) {
  std::vector<ChartRun> runs;
  for (std::size_t i = 0; i < files.size(); ++i)
    runs.push_back({QString::fromStdString(files[i].label), &files[i].curve, files[i].summary.endVoltage, true, i});
  return runs;
}

bool writePlot(const std::vector<DrawnFile>& files, const std::string& path, PlotFormat format, std::string& error) {
  return withApplication([&] { return draw(files, path, format, error); });
}

}  // namespace kelvora::report
