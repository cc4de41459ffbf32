// The whole program with its window shown, four channels polling at ComTime 250
// and 9600 baud against kelvora-loadsim, measured twice for 60 s each (or the
// seconds given): idle, with no test and the graph window closed; then with a
// test on every channel sampling every second and the graph window open. Prints
// one line with the CPU time of this process as a share of the wall time in
// each case and how often the graph window redrew.
//   idle_cpu [SECONDS]
// The window is drawn on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

#include "core/numbers.h"
#include "shared/emulated_program.h"
#include "shared/process_cpu.h"
#include "shared/program_run.h"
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

  CpuShare idle;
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
  const bool ran = kelvora::bench::runProgram(
      bench, 2 * seconds + kSettleMs / 1000, {},
      [&](kelvora::Application& app) {
        idle.start();
        // The idle case ends once every load has been polled for `seconds`: a
        // test started before its load's first reply reads 0 V and ends on its
        // end voltage a second later.
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app.window(), [&] {
          idle.stop();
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

  const std::string line = "idle_cpu: ComTime 250 ms, 9600 baud, window shown; idle, four channels polling: cpu " +
                           idle.text() + ", channels live " + count(liveIdle) +
                           "/4; four tests sampling every second, graph window open: cpu " + testing.text() +
                           ", channels live " + count(live) + "/4, tests sampling " + count(sampling) +
                           "/4, graph redraws " + count(redraws) + " (at most one a second); target under 1%\n";
  std::fputs(line.c_str(), stdout);
  const bool redrawsOk = redraws > 0 && redraws <= seconds + 1;
  const bool allLive = liveIdle == kelvora::kChannelCount && live == kelvora::kChannelCount;
  return allLive && sampling == kelvora::kChannelCount && redrawsOk ? 0 : 1;
}
