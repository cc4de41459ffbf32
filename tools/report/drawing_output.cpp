#include "drawing_output.h"

#include <QApplication>
#include <QFile>

namespace kelvora::report {
namespace {

void useOffscreenWithoutDisplay() {
  if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
      !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

bool withApplication(const std::function<bool()>& draw) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return draw();
  useOffscreenWithoutDisplay();
  int argc = 1;
  char name[] = "kelvora-report";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  return draw();
}

bool writeDrawing(const std::string& path, const QByteArray& bytes, std::string& error) {
  QFile file(QString::fromStdString(path));
  if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(bytes) != bytes.size() || !file.flush()) {
    error = "cannot be written: " + file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace kelvora::report
