// The whole program with its window and the graph window shown, four channels
// polling at ComTime 250 and 9600 baud against kelvora-loadsim and running a
// test each with a sample every second, for 60 s (or the seconds given): the CPU
// time of this process as a share of the wall time, and how often the graph
// window redrew. Prints one line.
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

constexpr int kLoadsCheckMs = 50;
constexpr int kBaudIndex9600 = 1;
constexpr int kComTimeMs = 250;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  const std::optional<int> secondsGiven = kelvora::bench::secondsArgument(argc, argv, 60);
  if (!secondsGiven) {
    std::fputs("usage: idle_cpu [SECONDS]  (how long to measure, 60 by default)\n", stderr);
    return 2;
  }
  const int seconds = *secondsGiven;

  kelvora::bench::EmulatedProgram bench(kBaudIndex9600, kComTimeMs);
  if (!bench.ready()) {
    std::fputs("idle_cpu: could not set up the program folder and the emulator\n", stderr);
    return 1;
  }

  QElapsedTimer wall;
  std::int64_t cpuStart = 0;
  std::int64_t cpuUs = 0;
  std::int64_t wallMs = 0;
  int redrawsStart = 0;
  int redraws = 0;
  int live = 0;
  int testing = 0;
  const bool ran = kelvora::bench::runProgram(
      bench, seconds,
      [&](kelvora::Application& app) {
        app.window().actGraph->trigger();
        // A test on each channel, a sample a second, once every load has answered:
        // a test started before its load's first reply reads 0 V and ends on its
        // end voltage a second later.
        auto* waitForLoads = new QTimer(&app.window());
        QObject::connect(waitForLoads, &QTimer::timeout, &app.window(), [&app, waitForLoads] {
          for (kelvora::Channel ch : kelvora::kChannels)
            if (app.state().Status[ch].pvVolt <= 0) return;
          waitForLoads->stop();
          for (int ch = 0; ch < kelvora::kChannelCount; ++ch) {
            app.window().panel(ch).txtFileName->setText(QStringLiteral("idle-ch%1").arg(ch + 1));
            app.window().panel(ch).cmdStart->click();
          }
        });
        waitForLoads->start(kLoadsCheckMs);
      },
      [&](kelvora::Application& app) {
        cpuStart = kelvora::bench::processCpuUs();
        redrawsStart = app.graph().redraws();
        wall.start();
      },
      [&](kelvora::Application& app) {
        cpuUs = kelvora::bench::processCpuUs() - cpuStart;
        wallMs = wall.elapsed();
        redraws = app.graph().redraws() - redrawsStart;
        for (kelvora::Channel ch : kelvora::kChannels) {
          if (app.state().Run[ch].ComError == 0 && app.state().Status[ch].pvVolt > 0) ++live;
          if (kelvora::isTrue(app.state().Run[ch].Testing)) ++testing;
        }
      });
  if (!ran) return 1;

  const double share = wallMs > 0 ? 100.0 * (cpuUs / 1000.0) / wallMs : 0;
  const std::string line = "idle_cpu: cpu " + formatNumber(share, Pattern::Fixed2) + "% of wall over " +
                           formatNumber(wallMs / 1000.0, Pattern::Fixed1) + " s (cpu " +
                           formatNumber(std::int64_t{cpuUs / 1000}, Pattern::Whole) + " ms), channels live " +
                           formatNumber(std::int64_t{live}, Pattern::Whole) + "/4, tests sampling " +
                           formatNumber(std::int64_t{testing}, Pattern::Whole) +
                           "/4, ComTime 250 ms, 9600 baud, window and graph window shown, graph redraws " +
                           formatNumber(std::int64_t{redraws}, Pattern::Whole) +
                           " (at most one a second), target under 2%\n";
  std::fputs(line.c_str(), stdout);
  const bool redrawsOk = redraws > 0 && redraws <= seconds + 1;
  return live == kelvora::kChannelCount && testing == kelvora::kChannelCount && redrawsOk ? 0 : 1;
}
