// How long a click waits for its handler while the program polls. The whole
// program runs in this process on the xcb platform of an Xvfb of its own, against
// four emulated loads; another thread clicks through XTEST at random gaps of 20
// to 80 ms on two inert spots of the main window (the CH1 and CH2 titles, apart
// so that no two clicks make a double click). An application-wide event filter
// takes the time the press reaches the title; the latency is that less the time
// the X server had the press. Two setups, 200 clicks each: ComTime 1 with replies
// 30 ms late at 38400 baud, and every load silent at ComTime 250 and 9600 baud.
// A click not handled within 5 s counts as lost. Prints one line.
//   input_latency
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "input_latency/click_sender.h"
#include "input_latency/latency_figures.h"
#include "shared/emulated_program.h"
#include "shared/program_run.h"
#include "support/x_display.h"
#include "ui/main_window.h"

namespace {

using kelvora::formatNumber;
using kelvora::Pattern;
using kelvora::bench::SteadyTime;

constexpr int kClicks = 200;
constexpr int kShortestGapMs = 20;
constexpr int kLongestGapMs = 80;
constexpr std::chrono::milliseconds kLostAfter{5000};
constexpr double kTargetP99Ms = 100;

struct Setup {
  const char* name;
  const char* description;
  int baudIndex;
  int comTimeMs;
  const char* loadKeys;
};

// Takes the time each mouse press reaches one of the watched widgets.
class PressArrivals : public QObject {
 public:
  explicit PressArrivals(std::vector<const QObject*> watched) : watched_(std::move(watched)) {}
  const std::vector<SteadyTime>& times() const { return times_; }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const bool watched = std::find(watched_.begin(), watched_.end(), receiver) != watched_.end();
    if (event->type() == QEvent::MouseButtonPress && watched) times_.push_back(std::chrono::steady_clock::now());
    return false;
  }

 private:
  std::vector<const QObject*> watched_;
  std::vector<SteadyTime> times_;
};

// The same gaps for every setup and run.
std::vector<int> randomGaps() {
  std::mt19937 random(1);
  std::uniform_int_distribution<int> gap(kShortestGapMs, kLongestGapMs);
  std::vector<int> gaps(kClicks);
  for (int& g : gaps) g = gap(random);
  return gaps;
}

// The middle of a widget in the X server's pixels.
kelvora::test::ScreenPoint screenCentre(const QWidget& widget) {
  const QPoint logical = widget.mapToGlobal(widget.rect().center());
  const double ratio = widget.devicePixelRatioF();
  return {static_cast<int>(std::lround(logical.x() * ratio)), static_cast<int>(std::lround(logical.y() * ratio))};
}

std::optional<kelvora::bench::LatencyFigures> measure(const Setup& setup, const std::string& display) {
  kelvora::bench::EmulatedProgram bench(setup.baudIndex, setup.comTimeMs, setup.loadKeys);
  if (!bench.ready()) return std::nullopt;
  const std::vector<int> gaps = randomGaps();
  const auto clicksMs = std::chrono::milliseconds(std::accumulate(gaps.begin(), gaps.end(), 0));
  const int seconds = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(clicksMs + kLostAfter).count());
  std::unique_ptr<PressArrivals> arrivals;
  std::unique_ptr<kelvora::bench::ClickSender> sender;
  const bool ran = kelvora::bench::runProgram(
      bench, seconds,
      [&](kelvora::Application& app) {
        arrivals = std::make_unique<PressArrivals>(std::vector<const QObject*>{
            app.window().panel(kelvora::kChannels[0]).lblTitle, app.window().panel(kelvora::kChannels[1]).lblTitle});
        qApp->installEventFilter(arrivals.get());
      },
      [&](kelvora::Application& app) {
        const std::vector<kelvora::test::ScreenPoint> spots{
            screenCentre(*app.window().panel(kelvora::kChannels[0]).lblTitle),
            screenCentre(*app.window().panel(kelvora::kChannels[1]).lblTitle)};
        sender = std::make_unique<kelvora::bench::ClickSender>(display, spots, gaps);
      },
      [&](kelvora::Application&) { qApp->removeEventFilter(arrivals.get()); });
  if (!ran || !sender) return std::nullopt;
  return kelvora::bench::latencyFigures(sender->pressTimes(), arrivals->times(), kLostAfter);
}

std::string ms(double value) { return formatNumber(value, Pattern::Fixed1) + " ms"; }
std::string whole(int value) { return formatNumber(std::int64_t{value}, Pattern::Whole); }

std::string describe(const Setup& setup, const std::optional<kelvora::bench::LatencyFigures>& figures) {
  std::string text = std::string(setup.name) + " (" + setup.description + "): ";
  if (!figures || figures->inputs == 0) return text + "NOT MEASURED (program, emulator or X connection failed)";
  if (figures->lost < figures->inputs)
    text += "median " + ms(figures->medianMs) + ", p99 " + ms(figures->p99Ms) + ", max " + ms(figures->maxMs) + ", ";
  return text + whole(figures->inputs) + " inputs, " + whole(figures->lost) + " lost";
}

bool met(const std::optional<kelvora::bench::LatencyFigures>& figures) {
  return figures && figures->inputs > 0 && figures->lost == 0 && figures->p99Ms < kTargetP99Ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (!kelvora::test::xvfbInstalled()) {
    std::fputs("input_latency: no Xvfb on PATH (scripts/setup-deps installs xvfb)\n", stderr);
    return 1;
  }
  const kelvora::test::XvfbServer server("/dev/null");
  if (!server.ready()) {
    std::fputs("input_latency: Xvfb did not start\n", stderr);
    return 1;
  }
  qputenv("DISPLAY", server.display().c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));

  const Setup busy{"comtime1_30ms", "38400 baud, ComTime 1, replies after 30 ms", 3, 1, "delay=30"};
  const Setup silent{"silent", "9600 baud, ComTime 250, no load answers", 1, 250, "silent=1"};
  const auto atBusy = measure(busy, server.display());
  const auto atSilent = measure(silent, server.display());
  const bool targetMet = met(atBusy) && met(atSilent);
  const std::string line = "input_latency: click to handler, " + describe(busy, atBusy) + "; " +
                           describe(silent, atSilent) + " (target: none lost, p99 under " + ms(kTargetP99Ms) + ")" +
                           (targetMet ? "" : ", TARGET MISSED") + "\n";
  std::fputs(line.c_str(), stdout);
  return targetMet ? 0 : 1;
}
