#include "offscreen_app.h"

#include <QApplication>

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

}  // namespace kelvora::report
