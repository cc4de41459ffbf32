// Runs the whole program unattended on a program folder (its dsetSystem.ini and
// COM1 link), starts a test on every panel, saves the main window as drawn a
// given time after the start, and closes the program then or later. With
// GRAPH.png the graph window (表示 > グラフ) is open from the start and saved at
// the same time as the main window.
//   kelvora-window-grab PROGRAM_FOLDER OUTPUT.png [GRAB_SECONDS [CLOSE_SECONDS [GRAPH.png]]]
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/application.h"
#include "app/unattended_services.h"
#include "core/numbers.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"

namespace {
constexpr int kStartTestsMs = 2000;  // every channel has been polled by then
constexpr double kGrabSeconds = 8;

// A time in seconds from the command line, or the default when it is absent.
bool secondsArg(int argc, char** argv, int index, double fallback, int& ms) {
  double seconds = fallback;
  if (index < argc && (!kelvora::parseDecimal(argv[index], seconds) || seconds <= 0 || seconds > 86400)) return false;
  ms = static_cast<int>(seconds * 1000);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  int grabMs = 0;
  int closeMs = 0;
  if (argc < 3 || argc > 6 || !secondsArg(argc, argv, 3, kGrabSeconds, grabMs) ||
      !secondsArg(argc, argv, 4, grabMs / 1000.0, closeMs) || closeMs < grabMs) {
    std::fputs(
        "usage: kelvora-window-grab PROGRAM_FOLDER OUTPUT.png [GRAB_SECONDS [CLOSE_SECONDS [GRAPH.png]]]\n"
        "  (seconds after the start; the picture at 8 s and the close with it by default)\n",
        stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const QString output = QString::fromLocal8Bit(argv[2]);
  const QString graphOutput = argc == 6 ? QString::fromLocal8Bit(argv[5]) : QString();

  kelvora::UnattendedServices platform(folder);
  kelvora::Application app(platform, folder);
  app.setExitHandler([] { QCoreApplication::quit(); });
  if (!app.start()) {
    std::fputs("kelvora-window-grab: another copy runs on that folder\n", stderr);
    return 1;
  }
  kelvora::MainWindow& window = app.window();

  QTimer::singleShot(kStartTestsMs, &window, [&window] {
    for (kelvora::Channel ch : kelvora::kChannels) {
      const std::string name = "demo-ch" + kelvora::formatNumber(std::int64_t{ch.number()}, kelvora::Pattern::Whole);
      window.panel(ch).txtFileName->setText(QString::fromStdString(name));
      window.panel(ch).cmdStart->click();
    }
  });
  if (!graphOutput.isEmpty()) window.actGraph->trigger();
  bool saved = false;
  QTimer::singleShot(grabMs, &window, [&] {
    saved = window.grab().save(output);
    if (!graphOutput.isEmpty()) {
      app.graph().refresh();
      saved = app.graph().grab().save(graphOutput) && saved;
    }
    QTimer::singleShot(closeMs - grabMs, &window, [&app] { app.requestClose(); });
  });
  QApplication::exec();
  if (!saved) std::fputs("kelvora-window-grab: the picture could not be saved\n", stderr);
  return saved ? 0 : 1;
}
