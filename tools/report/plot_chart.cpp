#include "plot_chart.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "drawing_output.h"

namespace kelvora::report {
namespace {

const ChartLook kPlotLook{10, 2, true};

void render(QPaintDevice& device, const std::vector<ChartRun>& runs) {
  QPainter painter(&device);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintCurveChart(painter, QRectF(0, 0, kPlotWidth, kPlotHeight), runs, kPlotLook);
}

QByteArray encode(const std::vector<ChartRun>& runs, PlotFormat format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (format == PlotFormat::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(kPlotWidth, kPlotHeight));
    svg.setResolution(96);  // the size is written in mm; at 96 dpi a viewer shows it at kPlotWidth pixels
    svg.setViewBox(QRect(0, 0, kPlotWidth, kPlotHeight));
    svg.setTitle("Kelvora discharge curves");
    render(svg, runs);
  } else {
    QImage image(kPlotWidth, kPlotHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    render(image, runs);
    image.save(&buffer, "PNG");
  }
  return buffer.data();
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
