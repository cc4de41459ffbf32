#include "plot_chart.h"

#include <QPainter>

#include "chart/pulse_map_chart.h"
#include "drawing_output.h"

namespace kelvora::report {
namespace {

const ChartLook kPlotLook{10, 2, true};

QByteArray encode(const std::vector<ChartRun>& runs, PlotFormat format) {
  return encodeDrawing(
      QSize(kPlotWidth, kPlotHeight), QStringLiteral("Kelvora discharge curves"), format,
      [&](QPainter& painter) { paintCurveChart(painter, QRectF(0, 0, kPlotWidth, kPlotHeight), runs, kPlotLook); });
}

// The pulse maps of the files that have one, one colour each as on the curves' chart.
std::vector<PulseMapRun> pulseMapRunsOf(const std::vector<DrawnFile>& files) {
  std::vector<PulseMapRun> runs;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!files[i].pulseMap.empty()) runs.push_back({QString::fromStdString(files[i].label), &files[i].pulseMap, i});
  return runs;
}

bool draw(const std::vector<DrawnFile>& files, const std::string& path, PlotFormat format, std::string& error) {
  if (!writeDrawing(path, encode(chartRunsOf(files), format), error)) return false;
  const std::vector<PulseMapRun> maps = pulseMapRunsOf(files);
  if (maps.empty()) return true;
  const std::string mapPath = pulseMapPlotPath(path);
  const QByteArray bytes = encodeDrawing(
      QSize(kPlotWidth, kPlotHeight), QStringLiteral("Kelvora pulse map"), format,
      [&](QPainter& painter) { paintPulseMapChart(painter, QRectF(0, 0, kPlotWidth, kPlotHeight), maps, kPlotLook); });
  if (writeDrawing(mapPath, bytes, error)) return true;
  error = "its pulse map " + mapPath + " " + error;
  return false;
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
