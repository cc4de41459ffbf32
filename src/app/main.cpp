#include <QApplication>

#include "app/application.h"
#include "app/qt_platform_services.h"
#include "files/program_folder.h"
#include "platform/close_signals.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  // The program ends through its close handling, which may still show a box
  // about the settings after the main window has gone.
  QApplication::setQuitOnLastWindowClosed(false);
  const std::filesystem::path folder = kelvora::programFolder();
  kelvora::QtPlatformServices platform(folder);
  kelvora::Application app(platform, folder);
  app.setExitHandler([] { QCoreApplication::quit(); });
  if (!app.start()) return 0;
  kelvora::CloseSignals closeSignals([&app](int) { app.closeNow(); });
  return QApplication::exec();
}
