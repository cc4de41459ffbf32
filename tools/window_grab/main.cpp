// Runs the whole program unattended on a program folder (its dsetSystem.ini and
// COM1 link), starts a test on every panel, and saves the main window as drawn.
//   kelvora-window-grab PROGRAM_FOLDER OUTPUT.png
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/application.h"
#include "app/unattended_services.h"
#include "core/numbers.h"
#include "ui/main_window.h"

namespace {
constexpr int kStartTestsMs = 2000;  // every channel has been polled by then
constexpr int kGrabMs = 8000;
}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  if (argc != 3) {
    std::fputs("usage: kelvora-window-grab PROGRAM_FOLDER OUTPUT.png\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const QString output = QString::fromLocal8Bit(argv[2]);

  kelvora::UnattendedServices platform(folder);
  kelvora::Application app(platform, folder);
  app.setExitHandler([] { QCoreApplication::quit(); });
  if (!app.start()) {
    std::fputs("kelvora-window-grab: another copy runs on that folder\n", stderr);
    return 1;
  }
  kelvora::MainWindow& window = app.window();

  QTimer::singleShot(kStartTestsMs, &window, [&window] {
    for (int ch = 0; ch < kelvora::kChannelCount; ++ch) {
      const std::string name = "demo-ch" + kelvora::formatNumber(std::int64_t{ch + 1}, kelvora::Pattern::Whole);
      window.panel(ch).txtFileName->setText(QString::fromStdString(name));
      window.panel(ch).cmdStart->click();
    }
  });
  bool saved = false;
  QTimer::singleShot(kGrabMs, &window, [&] {
    saved = window.grab().save(output);
    app.requestClose();
  });
  QApplication::exec();
  if (!saved) std::fputs("kelvora-window-grab: the picture could not be saved\n", stderr);
  return saved ? 0 : 1;
}
