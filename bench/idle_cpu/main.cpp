// The whole program with its window shown, four channels polling at ComTime 250
// and 9600 baud against kelvora-loadsim, measured three times for 60 s each (or
// the seconds given): idle, with no test and the graph window closed; idle with
// its status page open in headless Chromium, which fetches the page's document
// every second (the page serves on 127.0.0.1 in every case; without chromium
// that case is left out and says so); then with a test on every channel
// sampling every second and the graph window open. Prints one line with the CPU
// time of this process as a share of the wall time in each case, the requests
// the page made and how often the graph window redrew.
//   idle_cpu [SECONDS]
// The window is drawn on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/numbers.h"
#include "files/status_page_settings.h"
#include "shared/emulated_program.h"
#include "shared/process_cpu.h"
#include "shared/program_run.h"
#include "status_page/status_server.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"

namespace {

using kelvora::formatNumber;
using kelvora::Pattern;

constexpr int kBaudIndex9600 = 1;
constexpr int kComTimeMs = 250;
constexpr int kSettleMs = 2000;  // from the tests' start to their measurement

// The CPU time of this process over a stretch of wall time.
class CpuShare {
 public:
  void start() {
    cpuStart_ = kelvora::bench::processCpuUs();
    wall_.start();
  }
  void stop() {
    cpuUs_ = kelvora::bench::processCpuUs() - cpuStart_;
    wallMs_ = wall_.elapsed();
  }
  std::string text() const {
    const double share = wallMs_ > 0 ? 100.0 * (cpuUs_ / 1000.0) / wallMs_ : 0;
    return formatNumber(share, Pattern::Fixed2) + "% of wall over " + formatNumber(wallMs_ / 1000.0, Pattern::Fixed1) +
           " s (cpu " + formatNumber(std::int64_t{cpuUs_ / 1000}, Pattern::Whole) + " ms)";
  }

 private:
  QElapsedTimer wall_;
  std::int64_t cpuStart_ = 0;
  std::int64_t cpuUs_ = 0;
  std::int64_t wallMs_ = 0;
};

std::string count(int n) { return formatNumber(std::int64_t{n}, Pattern::Whole); }

// Switches the status page on in the program folder, on a free port of 127.0.0.1; 0 when none is free.
quint16 switchStatusPageOn(const std::filesystem::path& folder) {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  const quint16 port = probe.serverPort();
  std::ofstream(folder / kelvora::kStatusPageSettingsName)
      << "Kelvora status page 1\npage=on\nport=" << count(port) << "\n";
  return port;
}

// Headless Chromium showing the page until it is ended; nothing without chromium.
bool openInBrowser(QProcess& browser, const std::filesystem::path& folder, quint16 port) {
  const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (chromium.isEmpty()) return false;
  QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--user-data-dir=") + QString::fromStdString((folder / "chromium").string()),
                        QStringLiteral("--window-size=1200,800")};
  if (::geteuid() == 0) arguments << QStringLiteral("--no-sandbox");
  arguments << QStringLiteral("http://127.0.0.1:%1/").arg(port);
  browser.setStandardOutputFile(QProcess::nullDevice());
  browser.setStandardErrorFile(QProcess::nullDevice());
  browser.start(chromium, arguments);
  return browser.waitForStarted();
}

// A test on each channel, a sample a second.
void startTests(kelvora::Application& app) {
  for (kelvora::Channel ch : kelvora::kChannels) {
    app.window().panel(ch).txtFileName->setText(QStringLiteral("idle-ch%1").arg(ch.number()));
    app.window().panel(ch).cmdStart->click();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  const std::optional<int> secondsGiven = kelvora::bench::secondsArgument(argc, argv, 60);
  if (!secondsGiven) {
    std::fputs("usage: idle_cpu [SECONDS]  (how long to measure each case, 60 by default)\n", stderr);
    return 2;
  }
  const int seconds = *secondsGiven;

  kelvora::bench::EmulatedProgram bench(kBaudIndex9600, kComTimeMs);
  if (!bench.ready()) {
    std::fputs("idle_cpu: could not set up the program folder and the emulator\n", stderr);
    return 1;
  }

  const quint16 port = switchStatusPageOn(bench.folder());
  QProcess browser;
  bool browsed = false;
  int requestsStart = 0;
  int requests = 0;

  CpuShare idle;
  CpuShare page;
  CpuShare testing;
  int liveIdle = 0;
  int live = 0;
  int sampling = 0;
  int redrawsStart = 0;
  int redraws = 0;
  const auto liveChannels = [](kelvora::Application& app) {
    int n = 0;
    for (kelvora::Channel ch : kelvora::kChannels)
      if (app.state().Run[ch].ComError == kelvora::ComCode::Ok && app.state().Status[ch].pvVolt > 0) ++n;
    return n;
  };
  const auto served = [](kelvora::Application& app) { return app.statusPage() ? app.statusPage()->answered() : 0; };
  const bool ran = kelvora::bench::runProgram(
      bench, 3 * seconds + 2 * kSettleMs / 1000, {},
      [&](kelvora::Application& app) {
        idle.start();
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app.window(), [&] {
          idle.stop();
          browsed = port != 0 && openInBrowser(browser, bench.folder(), port);
          // The browser's start-up and first requests go by before the measurement.
          QTimer::singleShot(kSettleMs, Qt::PreciseTimer, &app.window(), [&] {
            requestsStart = served(app);
            page.start();
          });
        });
        // The tests start once every load has been polled for a while: a test
        // started before its load's first reply reads 0 V and ends on its end
        // voltage a second later.
        QTimer::singleShot(2 * seconds * 1000 + kSettleMs, Qt::PreciseTimer, &app.window(), [&] {
          page.stop();
          requests = served(app) - requestsStart;
          browser.kill();
          browser.waitForFinished();
          liveIdle = liveChannels(app);
          app.window().actGraph->trigger();
          startTests(app);
          QTimer::singleShot(kSettleMs, Qt::PreciseTimer, &app.window(), [&] {
            redrawsStart = app.graph().redraws();
            testing.start();
          });
        });
      },
      [&](kelvora::Application& app) {
        testing.stop();
        redraws = app.graph().redraws() - redrawsStart;
        live = liveChannels(app);
        for (kelvora::Channel ch : kelvora::kChannels)
          if (kelvora::isTrue(app.state().Run[ch].Testing)) ++sampling;
      });
  if (!ran) return 1;

  const std::string pageText = browsed ? "status page open in headless Chromium: cpu " + page.text() + ", requests " +
                                             count(requests) + " (the document once a second)"
                                       : std::string("status page in a browser left out (no chromium or no free port)");
  const std::string line = "idle_cpu: ComTime 250 ms, 9600 baud, window shown; idle, four channels polling: cpu " +
                           idle.text() + ", channels live " + count(liveIdle) + "/4; idle, " + pageText +
                           " (target: the idle figure plus at most 0.3 points)" +
                           "; four tests sampling every second, graph window open: cpu " + testing.text() +
                           ", channels live " + count(live) + "/4, tests sampling " + count(sampling) +
                           "/4, graph redraws " + count(redraws) + " (at most one a second); target under 1%\n";
  std::fputs(line.c_str(), stdout);
  const bool redrawsOk = redraws > 0 && redraws <= seconds + 1;
  const bool allLive = liveIdle == kelvora::kChannelCount && live == kelvora::kChannelCount;
  const bool pageOk = !browsed || requests >= seconds - 1;
  return allLive && sampling == kelvora::kChannelCount && redrawsOk && pageOk ? 0 : 1;
}
