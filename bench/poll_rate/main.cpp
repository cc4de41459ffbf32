// The whole program polling four emulated loads with ComTime 1, at 38400 and at
// 9600 baud, each for 20 s (or the seconds given): status replies received per
// second as a share of what the line can carry. A poll is a 26-byte request and a
// 26-byte reply, 520 bit times, and the emulator puts back the line time of both.
// With --pulse, a test on CH1 takes a resistance pulse of 20 s (or the seconds
// given, at most 60) 10 s after its start instead, and the figure is the largest
// age any other channel's reading reached during it: the time between two of its
// replies, and from the pulse's start to its first and from its last to the end.
//   poll_rate [--pulse] [SECONDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/numbers.h"
#include "core/test_option_checks.h"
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
          if (run.ComError != kelvora::ComCode::Ok || run.RetryCount != 0) figure.allChannelsClean = false;
      });
  if (!ran || wallMs <= 0) return figure;
  figure.pollsPerSecond = static_cast<double>(replies) * 1000.0 / static_cast<double>(wallMs);
  figure.lineShare = figure.pollsPerSecond / (speed.baud / kBitsPerPoll);
  return figure;
}

// How the other channels fared while CH1 pulsed.
struct PulseFigure {
  double largestAgeMs = 0;
  double pulseMs = 0;
  bool everyChannelRead = false;
  bool measured = false;  // the pulse ended with its resistance
  bool allChannelsClean = false;
};

constexpr int kPulseAfterSec = 10;  // a pulse at the start comes after the test's first 10 s
constexpr int kPulseRoomSec = 5;    // the pulse's pushes and the push back after it
// The bound of a reading's age beside a pulse, in polls' line time: the six
// ticks of a turn of the other three channels and one more transaction, and a
// settings push's three steps (the pulse's own, which goes first).
constexpr double kBoundPolls = 6 + 1 + 3;

double pollLineMs(Speed speed) { return kBitsPerPoll * 1000.0 / speed.baud; }

// The address of a reply's traffic line ("hh:mm:ss.mmm\tRsv\tAA 01 ..."), or -1.
int replyAddress(const QString& line) {
  const int bytes = line.indexOf(QStringLiteral("\tRsv\t"));
  if (bytes < 0) return -1;
  bool ok = false;
  const int address = line.mid(bytes + 5 + 3, 2).toInt(&ok, 16);
  return ok ? address : -1;
}

PulseFigure measurePulse(Speed speed, int pulseSeconds) {
  PulseFigure figure;
  kelvora::bench::EmulatedProgram bench(speed.baudIndex, kComTimeMs);
  if (!bench.ready()) return figure;
  QElapsedTimer wall;
  bool pulsing = false;
  bool pulseEnded = false;
  std::int64_t pulseFromMs = 0;
  std::array<std::int64_t, kelvora::kChannelCount> lastReplyMs{};
  std::array<int, kelvora::kChannelCount> replies{};
  const auto age = [&](std::size_t ch, std::int64_t nowMs) {
    figure.largestAgeMs = std::max(figure.largestAgeMs, static_cast<double>(nowMs - lastReplyMs[ch]));
    lastReplyMs[ch] = nowMs;
  };
  const bool ran = kelvora::bench::runProgram(
      bench, kPulseAfterSec + pulseSeconds + kPulseRoomSec, {},
      [&](kelvora::Application& app) {
        kelvora::TestOptions& options = app.state().Options[kelvora::kCh1];
        options.PulseOn = true;
        options.PulseAmps = 5;
        options.PulseSec = pulseSeconds;
        options.PulseAtStart = true;
        kelvora::ChannelPanel& panel = app.window().panel(kelvora::kCh1);
        panel.txtFileName->setText(QStringLiteral("pulse"));
        panel.cmdStart->click();
        wall.start();
        QListWidget& traffic = *app.window().lstComData;
        QObject::connect(traffic.model(), &QAbstractItemModel::rowsInserted, &traffic,
                         [&](const QModelIndex&, int first, int) {
                           if (pulseEnded) return;
                           const std::int64_t now = wall.elapsed();
                           const bool active = app.state().Pulse[kelvora::kCh1].Active;
                           if (active && !pulsing) {
                             pulsing = true;
                             pulseFromMs = now;
                             lastReplyMs.fill(now);
                           }
                           if (!pulsing) return;
                           if (!active) {
                             pulseEnded = true;
                             figure.pulseMs = static_cast<double>(now - pulseFromMs);
                             for (std::size_t ch = 1; ch < lastReplyMs.size(); ++ch) age(ch, now);
                             return;
                           }
                           const int address = replyAddress(traffic.item(first)->text());
                           if (address < 1 || address >= kelvora::kChannelCount) return;
                           ++replies[static_cast<std::size_t>(address)];
                           age(static_cast<std::size_t>(address), now);
                         });
      },
      [&](kelvora::Application& app) {
        figure.everyChannelRead =
            pulseEnded && std::all_of(replies.begin() + 1, replies.end(), [](int n) { return n > 0; });
        figure.measured = pulseEnded && app.state().Resistance[kelvora::kCh1].count == 1;
        figure.allChannelsClean = true;
        for (const kelvora::ChannelRun& run : app.state().Run)
          if (run.ComError != kelvora::ComCode::Ok) figure.allChannelsClean = false;
      });
  if (!ran) figure = {};
  return figure;
}

bool withinBound(Speed speed, const PulseFigure& figure) {
  return figure.largestAgeMs <= kBoundPolls * pollLineMs(speed);
}

std::string describePulse(Speed speed, const PulseFigure& figure) {
  return formatNumber(std::int64_t{speed.baud}, Pattern::Whole) + " baud " +
         formatNumber(figure.largestAgeMs / 1000.0, Pattern::Fixed3) + " s (bound " +
         formatNumber(kBoundPolls * pollLineMs(speed) / 1000.0, Pattern::Fixed3) + " s, pulse " +
         formatNumber(figure.pulseMs / 1000.0, Pattern::Fixed1) + " s" + (figure.measured ? "" : ", NOT MEASURED") +
         ")";
}

int pulseRun(int pulseSeconds) {
  const Speed fast{3, 38400};
  const Speed slow{1, 9600};
  const PulseFigure atFast = measurePulse(fast, pulseSeconds);
  const PulseFigure atSlow = measurePulse(slow, pulseSeconds);
  const bool clean = atFast.allChannelsClean && atSlow.allChannelsClean;
  const bool read = atFast.everyChannelRead && atSlow.everyChannelRead && atFast.measured && atSlow.measured;
  const bool met = withinBound(fast, atFast) && withinBound(slow, atSlow);
  const std::string line =
      "poll_rate --pulse: four channels, ComTime 1, CH1 pulsing; largest age of another channel's reading: " +
      describePulse(fast, atFast) + "; " + describePulse(slow, atSlow) +
      " (bound: six polls of the others and one, and a settings push of three steps)" +
      (clean ? "" : ", COMMUNICATION ERRORS") + (read ? "" : ", A CHANNEL UNREAD") + (met ? "" : ", BOUND MISSED") +
      "\n";
  std::fputs(line.c_str(), stdout);
  return clean && read && met ? 0 : 1;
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
  const bool pulse = argc > 1 && std::strcmp(argv[1], "--pulse") == 0;
  const int skipped = pulse ? 1 : 0;
  const std::optional<int> seconds = kelvora::bench::secondsArgument(argc - skipped, argv + skipped, 20);
  if (!seconds || (pulse && *seconds > kelvora::kPulseSecRange.high)) {
    std::fputs(
        "usage: poll_rate [--pulse] [SECONDS]  (how long to measure each speed, 20 by default;\n"
        "       with --pulse the pulse's length, at most 60)\n",
        stderr);
    return 2;
  }
  if (pulse) return pulseRun(*seconds);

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
