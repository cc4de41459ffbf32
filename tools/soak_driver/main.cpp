// Runs the whole program unattended on a program folder (its dsetSystem.ini and
// COM1 link) for a given time: starts a test on every panel once the loads have
// been polled, ends them when the time is up, and prints what the run did.
//   kelvora-soak PROGRAM_FOLDER MINUTES
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/qt_platform_services.h"
#include "core/numbers.h"
#include "process_usage.h"
#include "sample_seconds.h"
#include "traffic_watch.h"
#include "ui/main_window.h"

namespace {
using kelvora::Channel;
using kelvora::channelName;
using kelvora::formatNumber;
using kelvora::kChannels;
using kelvora::Pattern;
using kelvora::PerChannel;

constexpr int kStartTestsMs = 2000;  // every channel has been polled by then

std::string whole(std::int64_t value) { return formatNumber(value, Pattern::Whole); }

// Answers every question yes; every message is counted and written to
// standard error, since a message in a soak means something went wrong.
class SoakPrompter : public kelvora::Prompter {
 public:
  explicit SoakPrompter(std::int64_t& messages) : messages_(messages) {}
  bool askYesNo(const std::string&, const std::string&) override { return true; }
  bool askYesNoDefaultNo(const std::string&, const std::string&) override { return true; }
  void showMessage(const std::string& text, const std::string&) override {
    ++messages_;
    std::fputs(("kelvora-soak: message: " + text + "\n").c_str(), stderr);
  }
  void reportError(const std::string& text, const std::string& caption) override { showMessage(text, caption); }
  void whenErrorsClosed(std::function<void()> done) override { done(); }
  void closeErrors() override {}

 private:
  std::int64_t& messages_;
};

class SoakServices : public kelvora::QtPlatformServices {
 public:
  using QtPlatformServices::QtPlatformServices;
  std::unique_ptr<kelvora::Prompter> makePrompter(QWidget&, const std::vector<QWidget*>&) override {
    return std::make_unique<SoakPrompter>(messages);
  }
  std::int64_t messages = 0;
};

struct Usage {
  std::int64_t residentKiB = kelvora::soak::residentKiB();
  std::int64_t descriptors = kelvora::soak::openFileDescriptors();
};

void say(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  double minutes = 0;
  if (argc != 3 || !kelvora::parseDecimal(argv[2], minutes) || minutes <= 0) {
    std::fputs("usage: kelvora-soak PROGRAM_FOLDER MINUTES\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];

  SoakServices platform(folder);
  kelvora::Application app(platform, folder);
  app.setExitHandler([] { QCoreApplication::quit(); });
  if (!app.start()) {
    std::fputs("kelvora-soak: another copy runs on that folder\n", stderr);
    return 1;
  }
  kelvora::MainWindow& window = app.window();
  const kelvora::State& state = app.state();
  kelvora::soak::TrafficWatch traffic(*window.lstComData, state);

  Usage atStart;
  PerChannel<std::int64_t> firstSecond;
  QTimer::singleShot(kStartTestsMs, &window, [&] {
    atStart = Usage{};
    for (Channel ch : kChannels) {
      window.panel(ch).txtFileName->setText(QString::fromStdString("soak-ch" + whole(ch.number())));
      window.panel(ch).cmdStart->click();
      firstSecond[ch] = kelvora::soak::lastSampleEpochSecond(state, ch, QDateTime::currentSecsSinceEpoch());
    }
  });

  const auto runMs = static_cast<int>(minutes * 60000);
  QTimer::singleShot(kStartTestsMs + runMs, &window, [&] {
    const Usage atEnd;
    PerChannel<bool> ranThrough;
    PerChannel<std::int64_t> lastSecond;
    for (Channel ch : kChannels) {
      ranThrough[ch] = kelvora::isTrue(state.Run[ch].Testing);
      window.panel(ch).cmdEnd->click();
      lastSecond[ch] = kelvora::soak::lastSampleEpochSecond(state, ch, QDateTime::currentSecsSinceEpoch());
    }

    std::string perChannel;
    for (Channel ch : kChannels)
      perChannel += (ch == kelvora::kCh1 ? "" : ", ") + channelName(ch) + " " + whole(traffic.polls(ch));
    say("polls " + whole(traffic.totalPolls()) + " (" + perChannel + ")");
    say("resident memory KiB: start " + whole(atStart.residentKiB) + ", end " + whole(atEnd.residentKiB));
    say("open file descriptors: start " + whole(atStart.descriptors) + ", end " + whole(atEnd.descriptors));
    say("traffic list entries: end " + whole(window.lstComData->count()) + ", most " + whole(traffic.mostEntries()));
    for (Channel ch : kChannels) {
      const auto csv = kelvora::soak::countDataLines(folder / (state.Run[ch].FileName + ".csv"));
      say(channelName(ch) + ": seconds " + whole(lastSecond[ch] - firstSecond[ch] + 1) + ", lines " + whole(csv.lines) +
          ", distinct " + whole(csv.distinctStamps) + ", test ran through " + (ranThrough[ch] ? "yes" : "no") +
          ", ComError " + whole(alarmCode(state.Run[ch].ComError)));
    }
    say("messages " + whole(platform.messages));
    app.requestClose();
  });
  QApplication::exec();
  return 0;
}
