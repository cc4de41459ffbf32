#include <QApplication>

#include "app/application.h"
#include "app/qt_platform_services.h"
#include "platform/close_signals.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
  kelvora::QtPlatformServices platform(folder);
  kelvora::Application app(platform, folder);
  app.setExitHandler([] { QCoreApplication::quit(); });
  if (!app.start()) return 0;
  kelvora::CloseSignals closeSignals([&app](int) { app.requestClose(); });
  return QApplication::exec();
}
