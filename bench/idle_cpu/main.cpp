// The whole program with its window and the graph window shown, four channels
// polling at ComTime 250 and 9600 baud against kelvora-loadsim and running a
// test each with a sample every second, for 60 s (or the seconds given): the CPU
// time of this process as a share of the wall time, and how often the graph
// window redrew. Prints one line.
//   idle_cpu [SECONDS]
// The window is drawn on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>

#include "app/application.h"
#include "app/unattended_services.h"
#include "core/numbers.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"

namespace {

using kelvora::formatNumber;
using kelvora::Pattern;

constexpr int kWarmUpMs = 2000;
constexpr int kReadyTimeoutMs = 10000;

// Four channels on at addresses 0 to 3, PC control, CC 1 A, 9600 baud, a poll
// every 250 ms, a sample every second.
const char* const kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,1,1,1,1,"
    "1,1,0,1,2,3,1,250,#TRUE#,#TRUE#,#TRUE#,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";

std::int64_t cpuMicroseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto us = [](const timeval& t) { return std::int64_t{t.tv_sec} * 1000000 + t.tv_usec; };
  return us(usage.ru_utime) + us(usage.ru_stime);
}

bool writeSettings(const QString& path) {
  QFile ini(path);
  return ini.open(QIODevice::WriteOnly) && ini.write(kSettings) == static_cast<qint64>(std::strlen(kSettings));
}

bool startLoadsim(QProcess& sim, const QString& link) {
  QStringList args{QStringLiteral("--link"), link, QStringLiteral("--baud"), QStringLiteral("9600"),
                   QStringLiteral("--quit-on-stdin-eof")};
  for (const char* load : {"0", "1", "2", "3"})
    args << QStringLiteral("--load") << QString::fromLatin1(load) + QStringLiteral(",pc=1,mode=cc,cc=1");
  sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelvora-loadsim"), args);
  if (!sim.waitForStarted(kReadyTimeoutMs)) return false;
  while (sim.waitForReadyRead(kReadyTimeoutMs))
    if (sim.canReadLine() && sim.readLine().startsWith("ready ")) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  const int seconds = argc > 1 ? std::stoi(argv[1]) : 60;

  QTemporaryDir dir;
  const QDir folderDir(dir.path());
  QProcess sim;
  if (!dir.isValid() || !writeSettings(folderDir.filePath(QStringLiteral("dsetSystem.ini"))) ||
      !startLoadsim(sim, folderDir.filePath(QStringLiteral("COM1")))) {
    std::fputs("idle_cpu: could not set up the program folder and the emulator\n", stderr);
    return 1;
  }

  const std::filesystem::path folder = dir.path().toStdString();
  kelvora::UnattendedServices platform(folder);
  kelvora::Application app(platform, folder);
  app.setExitHandler([] { QCoreApplication::quit(); });
  if (!app.start()) return 1;

  QElapsedTimer wall;
  std::int64_t cpuStart = 0;
  std::int64_t cpuUs = 0;
  std::int64_t wallMs = 0;
  int redrawsStart = 0;
  int redraws = 0;
  app.window().actGraph->trigger();
  QTimer::singleShot(kWarmUpMs / 2, &app.window(), [&] {
    // Every load has been polled: a test on each channel, a sample a second.
    for (int ch = 0; ch < kelvora::kChannelCount; ++ch) {
      app.window().panel(ch).txtFileName->setText(QStringLiteral("idle-ch%1").arg(ch + 1));
      app.window().panel(ch).cmdStart->click();
    }
  });
  QTimer::singleShot(kWarmUpMs, Qt::PreciseTimer, &app.window(), [&] {
    cpuStart = cpuMicroseconds();
    redrawsStart = app.graph().redraws();
    wall.start();
  });
  QTimer::singleShot(kWarmUpMs + seconds * 1000, Qt::PreciseTimer, &app.window(), [&] {
    cpuUs = cpuMicroseconds() - cpuStart;
    wallMs = wall.elapsed();
    redraws = app.graph().redraws() - redrawsStart;
    app.requestClose();
  });
  QApplication::exec();

  int live = 0;
  int testing = 0;
  for (int ch = 0; ch < kelvora::kChannelCount; ++ch) {
    if (app.state().Run[ch].ComError == 0 && app.state().Status[ch].pvVolt > 0) ++live;
    if (kelvora::isTrue(app.state().Run[ch].Testing)) ++testing;
  }
  sim.closeWriteChannel();
  sim.waitForFinished(kReadyTimeoutMs);

  const double share = wallMs > 0 ? 100.0 * (cpuUs / 1000.0) / wallMs : 0;
  const std::string line = "idle_cpu: cpu " + formatNumber(share, Pattern::Fixed2) + "% of wall over " +
                           formatNumber(wallMs / 1000.0, Pattern::Fixed1) + " s (cpu " +
                           formatNumber(std::int64_t{cpuUs / 1000}, Pattern::Whole) + " ms), channels live " +
                           formatNumber(std::int64_t{live}, Pattern::Whole) +
                           "/4, tests sampling " + formatNumber(std::int64_t{testing}, Pattern::Whole) +
                           "/4, ComTime 250 ms, 9600 baud, window and graph window shown, graph redraws " +
                           formatNumber(std::int64_t{redraws}, Pattern::Whole) + " (at most one a second), target under 2%\n";
  std::fputs(line.c_str(), stdout);
  const bool redrawsOk = redraws > 0 && redraws <= seconds + 1;
  return live == kelvora::kChannelCount && testing == kelvora::kChannelCount && redrawsOk ? 0 : 1;
}
