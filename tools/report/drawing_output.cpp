#include "drawing_output.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QSvgGenerator>

namespace kelvora::report {
namespace {

// Windows draws with its own platform, display or not; there the offscreen one
// would find no fonts (it looks only in Qt's own font folder) and draw every
// text as empty boxes.
void useOffscreenWithoutDisplay() {
#ifndef Q_OS_WIN
  if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
      !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

// A write cut short by a full disk returns what fit without an error; the write
// of the rest then fails with the system's reason, which errorString() names.
bool writeAll(QSaveFile& file, const QByteArray& bytes) {
  for (qint64 done = 0; done < bytes.size();) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

bool withApplication(const std::function<bool()>& draw) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return draw();
  useOffscreenWithoutDisplay();
  int argc = 1;
  char name[] = "kelvora-report";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  return draw();
}

bool writeDrawing(const std::string& path, const QByteArray& bytes, std::string& error) {
  if (bytes.isEmpty()) {
    error = "cannot be written: nothing was drawn";
    return false;
  }
  // The bytes go to a new file beside the old one, which takes its name only
  // once they are all on the disk: a failure leaves the old file whole and no
  // trace of the new one. The temporary file goes with the QSaveFile.
  QSaveFile file(QString::fromStdString(path));
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) && file.commit()) return true;
  error = "cannot be written: " + file.errorString().toStdString();
  return false;
}

QByteArray encodeDrawing(QSize size, const QString& title, PlotFormat format,
                         const std::function<void(QPainter&)>& paint) {
  const auto painted = [&](QPaintDevice& device) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter);
  };
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (format == PlotFormat::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setResolution(96);  // the size is written in mm; at 96 dpi a viewer shows it at its pixels
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    painted(svg);
  } else {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    image.fill(Qt::white);
    painted(image);
    image.save(&buffer, "PNG");
  }
  return buffer.data();
}

}  // namespace kelvora::report
