// Runs the whole program unattended on a program folder (its dsetSystem.ini and
// COM1 link), starts a test on every panel, and saves the main window as drawn.
// With GRAPH.png it opens the graph window (表示 > グラフ) too and saves it
// GRAPH_SECONDS after the start, the main window being saved as before.
//   kelvora-window-grab PROGRAM_FOLDER OUTPUT.png [GRAPH.png GRAPH_SECONDS]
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
constexpr int kGrabMs = 8000;
}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  double graphSeconds = 0;
  if ((argc != 3 && argc != 5) || (argc == 5 && (!kelvora::parseDecimal(argv[4], graphSeconds) || graphSeconds <= 0))) {
    std::fputs("usage: kelvora-window-grab PROGRAM_FOLDER OUTPUT.png [GRAPH.png GRAPH_SECONDS]\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const QString output = QString::fromLocal8Bit(argv[2]);
  const QString graphOutput = argc == 5 ? QString::fromLocal8Bit(argv[3]) : QString();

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
  // Each picture is saved once; the program closes after the last.
  int pending = graphOutput.isEmpty() ? 1 : 2;
  bool saved = true;
  const auto done = [&](bool savedOne) {
    saved = saved && savedOne;
    if (--pending == 0) app.requestClose();
  };
  QTimer::singleShot(kGrabMs, &window, [&] { done(window.grab().save(output)); });
  if (!graphOutput.isEmpty()) {
    window.actGraph->trigger();
    QTimer::singleShot(static_cast<int>(graphSeconds * 1000), &window, [&] {
      app.graph().refresh();
      done(app.graph().grab().save(graphOutput));
    });
  }
  QApplication::exec();
  if (!saved) std::fputs("kelvora-window-grab: the picture could not be saved\n", stderr);
  return saved ? 0 : 1;
}
