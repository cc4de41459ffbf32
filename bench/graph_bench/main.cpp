// Four 100-hour tests in virtual time, a sample a second on every channel: each
// line is built by the program's own sample-line code and handed to the live
// runs as the sample files hand it on. Prints one line: the time that took, the
// memory the live runs hold and the process grew by, and the time of one redraw
// of the graph window's chart with the four 100-hour curves.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/load_tables.h"
#include "core/numbers.h"
#include "discharge/elapsed_format.h"
#include "files/sample_format.h"
#include "files/sample_log.h"
#include "results/live_runs.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"
#include "ui/graph_window.h"

namespace {

using kelvora::formatNumber;
using kelvora::Pattern;

constexpr int kSeconds = 100 * 3600;
constexpr int kRedraws = 20;
constexpr double kDataLimitMb = 10;
constexpr double kRedrawLimitMs = 20;

double residentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;  // KiB on Linux
}

// The elapsed column as the test clock writes it: "0" on the start line.
std::string elapsedText(int s) {
  return s == 0 ? std::string(kelvora::kStartElapsedText) : kelvora::fncElapsed_Format(s);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));

  kelvora::test::VirtualTime time;
  kelvora::test::ScriptedPrompter prompter;
  kelvora::State state;
  state.Tables.fill();
  kelvora::SampleLog log(state, time, prompter, std::filesystem::temp_directory_path());
  kelvora::LiveRuns live;
  for (kelvora::Channel ch : kelvora::kChannels) {
    live.sampleFileStarted(ch, "bench-ch" + std::to_string(ch.number()));
    state.Setting[ch].EndVolt = 10.5;
    state.Status[ch].TestMode = kelvora::kModeCC;
    state.Status[ch].LoadOn = kelvora::kTrue;
    state.Run[ch].Testing = kelvora::kTrue;
  }
  const double mbBefore = residentMb();
  const auto start = std::chrono::steady_clock::now();
  for (int s = 0; s < kSeconds; ++s) {
    for (kelvora::Channel ch : kelvora::kChannels) {
      kelvora::DeviceStatus& status = state.Status[ch];
      status.pvAmp = 1.0 + 0.5 * ch.index() + (s % 17) * 0.001;
      status.pvVolt = 12.6 - 2.0 * s / kSeconds * (1 + 0.05 * ch.index()) - (s % 3600 == 1800 ? 0.3 : 0.0);
      status.pvWat = status.pvVolt * status.pvAmp;
      state.Run[ch].ElapsedText = elapsedText(s);
      live.sampleLineWritten(ch, log.fncCSV_SampleData_Line(ch));
    }
    time.spend(1000);
  }
  const std::chrono::duration<double> feed = std::chrono::steady_clock::now() - start;
  const double dataMb = static_cast<double>(live.bytes()) / (1024 * 1024);
  const double grewMb = residentMb() - mbBefore;

  kelvora::GraphWindow window(live, state, nullptr);
  window.show();
  QImage image(window.chart().size(), QImage::Format_ARGB32_Premultiplied);
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kRedraws; ++i) window.chart().render(&image);
  const double redrawMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 / kRedraws;

  const bool ok = dataMb < kDataLimitMb && redrawMs < kRedrawLimitMs &&
                  live.figures(kelvora::Channel{3}).summary().lines == static_cast<std::uint64_t>(kSeconds);
  std::cout << "graph_bench: four 100 h tests (" << formatNumber(std::int64_t{kSeconds} * 4, Pattern::Whole)
            << " lines) fed in " << formatNumber(feed.count(), Pattern::Fixed2) << " s; live data "
            << formatNumber(dataMb, Pattern::Fixed2) << " MB (process grew " << formatNumber(grewMb, Pattern::Fixed1)
            << " MB), target under 10 MB; one redraw of the four curves at " << window.chart().width() << "x"
            << window.chart().height() << " " << formatNumber(redrawMs, Pattern::Fixed2) << " ms, target under 20 ms"
            << (ok ? "" : ", FAILED") << '\n';
  return ok ? 0 : 1;
}
