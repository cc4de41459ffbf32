// The whole program polling four emulated loads with ComTime 1, at 38400 and at
// 9600 baud, each for 20 s (or the seconds given): status replies received per
// second as a share of what the line can carry. A poll is a 26-byte request and a
// 26-byte reply, 520 bit times, and the emulator puts back the line time of both.
//   poll_rate [SECONDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <cstdio>
#include <string>

#include "core/numbers.h"
#include "shared/emulated_program.h"
#include "shared/program_run.h"
#include "ui/main_window.h"

namespace {

using kelvora::formatNumber;
using kelvora::Pattern;

constexpr int kComTimeMs = 1;
constexpr double kBitsPerPoll = 520;
constexpr double kTarget = 0.95;

struct Speed {
  int baudIndex;
  int baud;
};

struct Figure {
  double pollsPerSecond = 0;
  double lineShare = 0;
  bool allChannelsClean = false;
};

Figure measure(Speed speed, int seconds) {
  Figure figure;
  kelvora::bench::EmulatedProgram bench(speed.baudIndex, kComTimeMs);
  if (!bench.ready()) return figure;
  QElapsedTimer wall;
  std::int64_t wallMs = 0;
  std::int64_t replies = 0;
  bool counting = false;
  const bool ran = kelvora::bench::runProgram(
      bench, seconds, {},
      [&](kelvora::Application& app) {
        QListWidget& traffic = *app.window().lstComData;
        QObject::connect(traffic.model(), &QAbstractItemModel::rowsInserted, &traffic,
                         [&](const QModelIndex&, int first, int) {
                           if (counting && traffic.item(first)->text().contains(QStringLiteral("\tRsv\t"))) ++replies;
                         });
        counting = true;
        wall.start();
      },
      [&](kelvora::Application& app) {
        wallMs = wall.elapsed();
        counting = false;
        figure.allChannelsClean = true;
        for (const kelvora::ChannelRun& run : app.state().Run)
          if (run.ComError != 0 || run.RetryCount != 0) figure.allChannelsClean = false;
      });
  if (!ran || wallMs <= 0) return figure;
  figure.pollsPerSecond = static_cast<double>(replies) * 1000.0 / static_cast<double>(wallMs);
  figure.lineShare = figure.pollsPerSecond / (speed.baud / kBitsPerPoll);
  return figure;
}

std::string describe(Speed speed, const Figure& figure) {
  return formatNumber(std::int64_t{speed.baud}, Pattern::Whole) + " baud " +
         formatNumber(figure.pollsPerSecond, Pattern::Fixed1) + " polls/s, " +
         formatNumber(figure.lineShare, Pattern::Fixed3) + " of the line's " +
         formatNumber(speed.baud / kBitsPerPoll, Pattern::Fixed1);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  const std::optional<int> seconds = kelvora::bench::secondsArgument(argc, argv, 20);
  if (!seconds) {
    std::fputs("usage: poll_rate [SECONDS]  (how long to measure each speed, 20 by default)\n", stderr);
    return 2;
  }

  const Speed fast{3, 38400};
  const Speed slow{1, 9600};
  const Figure atFast = measure(fast, *seconds);
  const Figure atSlow = measure(slow, *seconds);
  const bool clean = atFast.allChannelsClean && atSlow.allChannelsClean;
  const bool met = atFast.lineShare >= kTarget && atSlow.lineShare >= kTarget;
  const std::string line = "poll_rate: four channels, ComTime 1, " + describe(fast, atFast) + "; " +
                           describe(slow, atSlow) + " (target 0.950 or more)" +
                           (clean ? "" : ", COMMUNICATION ERRORS") + (met ? "" : ", TARGET MISSED") + "\n";
  std::fputs(line.c_str(), stdout);
  return clean && met ? 0 : 1;
}
