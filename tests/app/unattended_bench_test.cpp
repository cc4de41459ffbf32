// The whole program with the real Qt adapters (message boxes, timers,
// serial link) against kelvora-loadsim: whatever box or question is open, the test
// clock, the polling and the load-off push at the end voltage go on. Waits are for
// conditions, each with a generous guard against a hang.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/qt_platform_services.h"
#include "core/numbers.h"
#include "core/utf8_path.h"
#include "program_folder.h"
#include "support/file_bytes.h"
#include "support/loadsim_process.h"
#include "support/posted_input.h"
#include "support/text_lines.h"
#include "ui/main_window.h"

namespace kelvora {
namespace {

constexpr int kGuardMs = 40000;
const QString kSampleError = QStringLiteral("Error : fncCSV_SampleData_Save");

// CH1 and CH2 at addresses 1 and 2 with communication on, PC control, CC 5 A, end
// voltage 11 V, neither following CH1; 9600 baud, a poll every 50 ms, a sample
// every second.
const std::string kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,5,5,5,5,11,11,11,11,"
    "1,1,1,2,3,4,1,50,#TRUE#,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";
// A battery at about 11.6 V under 5 A that falls below 11 V some six seconds
// after its load goes on, and one that lasts for hours.
const std::string kCrossing = "pc=1,mode=cc,cc=5,capacity=1,soc=0.72,speedup=30";
const std::string kLasting = "pc=1,mode=cc,cc=5,capacity=100,soc=1";

QMessageBox* openBox(const std::function<bool(const QMessageBox&)>& wanted) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible() && wanted(*box)) return box;
  }
  return nullptr;
}

int boxesWithText(const QString& text) {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible() && box->text() == text) ++count;
  }
  return count;
}

void clickButton(QMessageBox& box, const QString& caption) {
  for (QAbstractButton* b : box.buttons())
    if (b->text() == caption) b->click();
}

bool isQuestion(const QMessageBox& box) { return box.icon() == QMessageBox::Question; }

// Runs `onShow` the moment a question box is shown, before its own loop turns.
class QuestionShown : public QObject {
 public:
  explicit QuestionShown(std::function<void()> onShow) : onShow_(std::move(onShow)) {
    QApplication::instance()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (event->type() == QEvent::Show && box != nullptr && isQuestion(*box)) onShow_();
    return false;
  }

 private:
  std::function<void()> onShow_;
};

class UnattendedBench : public ::testing::Test {
 protected:
  explicit UnattendedBench(const std::vector<std::string>& loads) : sim{(folder / "COM1").string(), loads} {
    // The operator says yes to every question while `answering` holds, from
    // inside the box's own loop, as a person would. A program that stalled in a
    // box gets every box closed after the guard, so the test fails, not hangs.
    QObject::connect(&answerer, &QTimer::timeout, [this] {
      if (since.elapsed() > 2 * kGuardMs) {
        while (QMessageBox* box = openBox([](const QMessageBox&) { return true; })) box->done(0);
        return;
      }
      if (!answering) return;
      if (QMessageBox* box = openBox(isQuestion)) clickButton(*box, QStringLiteral("はい"));
    });
    answerer.start(10);
    since.start();
  }

  void startProgram() {
    ASSERT_TRUE(sim.ready());
    folder.write("dsetSystem.ini", kSettings);
    ASSERT_TRUE(app.start());
    State& state = app.state();
    ASSERT_TRUE(waitFor(
        [&] { return isTrue(state.Status[Channel{0}].PCControl) && isTrue(state.Status[Channel{1}].PCControl); }));
    // Every reply the program takes shows in the traffic list.
    QObject::connect(app.window().lstComData->model(), &QAbstractItemModel::rowsInserted,
                     [this](const QModelIndex&, int first, int last) {
                       for (int row = first; row <= last; ++row)
                         if (app.window().lstComData->item(row)->text().contains(QStringLiteral("\tRsv\t"))) ++replies;
                     });
  }
  void startTest(int ch, const char* fileName) {
    app.window().panel(Channel{ch}).txtFileName->setText(QString::fromUtf8(fileName));
    app.window().panel(Channel{ch}).cmdStart->click();
    ASSERT_TRUE(isTrue(app.state().Run[Channel{ch}].Testing)) << "CH" << ch + 1;
  }

  template <typename Condition>
  bool waitFor(Condition condition) {
    return QTest::qWaitFor(condition, kGuardMs);
  }
  bool loadOnInEmulator(int address) {
    const std::string a = std::to_string(address);
    sim.command("show " + a);
    const auto line = sim.takeLine("load " + a + " ");
    return line && line->find(" on=1") != std::string::npos;
  }
  // The data lines of a CSV file in the program folder, as columns.
  std::vector<std::vector<std::string>> csvRows(const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = test::cp932FileLines(folder / (name + ".csv"));
    for (std::size_t i = 1; i < lines.size(); ++i) rows.push_back(test::splitCommas(lines[i]));
    return rows;
  }
  // Each data line one second after the one before it, with a fresh voltage that
  // has fallen since (the battery runs down under its load).
  void expectALinePerSecondWithFreshReadings(const std::string& name) {
    const auto rows = csvRows(name);
    ASSERT_GE(rows.size(), 3u) << name;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].size(), 12u) << name;
      EXPECT_EQ(test::secondOfDay(rows[i][1]), test::secondOfDay(rows[i - 1][1]) + 1) << name << " line " << i + 1;
      double before = 0;
      double now = 0;
      ASSERT_TRUE(parseDecimal(rows[i - 1][3], before) && parseDecimal(rows[i][3], now));
      if (rows[i][10] == "ON") {
        EXPECT_LT(now, before) << name << " line " << i + 1 << ": a stale reading";
      }
    }
  }

  test::ProgramFolder folder;
  test::LoadSimProcess sim;
  QtPlatformServices platform{folder.path()};
  Application app{platform, folder.path()};
  QTimer answerer;
  QElapsedTimer since;
  bool answering = true;
  int replies = 0;
};

class SampleBoxLeftOpen : public UnattendedBench {
 protected:
  SampleBoxLeftOpen() : UnattendedBench({"--load", "1," + kLasting, "--load", "2," + kCrossing}) {}
};

// CH1's file is replaced by a folder, so its sample box opens at its next line and
// is left open. CH2, started before, goes on with a line every second, is polled, crosses
// its end voltage and has its load switched off; CH1's failed samples of 30 s make
// that one box, not thirty.
TEST_F(SampleBoxLeftOpen, StopsNeitherTheOtherChannelNorItsEndAndStaysOneBox) {
  startProgram();
  State& state = app.state();
  startTest(1, "steady2");
  startTest(0, "blocked");
  test::removeReadOnlyFile(folder.path() / "blocked.csv");
  std::filesystem::create_directory(folder.path() / "blocked.csv");
  const QString sampleError = kSampleError + QStringLiteral("\nCH1 : ") +
                              QString::fromStdString(utf8FromPath(folder.path() / "blocked.csv") + "\nIs a directory");
  ASSERT_TRUE(waitFor([&] { return boxesWithText(sampleError) == 1; }));

  ASSERT_TRUE(waitFor([&] { return isTrue(state.Run[Channel{1}].EndReached); }));
  ASSERT_TRUE(waitFor([&] { return isFalse(state.Status[Channel{1}].LoadOn); }));
  EXPECT_FALSE(loadOnInEmulator(2));
  EXPECT_EQ(boxesWithText(sampleError), 1);
  expectALinePerSecondWithFreshReadings("steady2");
  const auto rows = csvRows("steady2");
  double last = 0;
  ASSERT_TRUE(parseDecimal(rows.back()[3], last));
  EXPECT_LT(last, 11.0);

  ASSERT_TRUE(waitFor([&] { return state.Run[Channel{0}].ElapsedSec >= 30; }));
  EXPECT_EQ(boxesWithText(sampleError), 1);
  QMessageBox* box = openBox([&](const QMessageBox& b) { return b.text() == sampleError; });
  ASSERT_NE(box, nullptr);
  // The box counts the samples lost after its own: one a second after the start
  // line, which reached the file before it was replaced.
  const QStringList words = box->informativeText().split(QLatin1Char(' '));
  ASSERT_GE(words.size(), 2) << box->informativeText().toStdString();
  const int later = words[1].toInt();
  EXPECT_GE(later, state.Run[Channel{0}].ElapsedSec - 2) << box->informativeText().toStdString();
  EXPECT_LE(later, state.Run[Channel{0}].ElapsedSec + 1) << box->informativeText().toStdString();
  EXPECT_TRUE(isTrue(state.Run[Channel{0}].Testing));
  clickButton(*box, QStringLiteral("OK"));
}

class QuestionDuringAWait : public UnattendedBench {
 protected:
  // Each reply comes 120 ms after its request, so the waits are easy to hit.
  QuestionDuringAWait()
      : UnattendedBench({"--load", "1," + kCrossing + ",delay=120", "--load", "2," + kLasting + ",delay=120"}) {}
};

// A click on CH1's end button comes through the window system while a status read
// is in flight. Its question opens; while the operator leaves it open, the loads
// are polled, CH1 crosses its end voltage, ends and has its load switched off.
TEST_F(QuestionDuringAWait, OpensAndTheBenchGoesOnWhileItIsOpen) {
  startProgram();
  State& state = app.state();
  startTest(0, "asked1");
  answering = false;

  bool posted = false;
  QTimer poster;
  QObject::connect(&poster, &QTimer::timeout, [&] {
    if (posted || !isTrue(state.PortBusy)) return;
    test::postClick(*app.window().panel(Channel{0}).cmdEnd);
    posted = true;
  });
  poster.start(1);

  // What the operator sees while the question is open; it is answered once CH1
  // has ended by itself and its load is off (or, should that never happen, after
  // the guard, so that the test fails instead of hanging).
  QElapsedTimer openFor;
  bool opened = false;
  bool answered = false;
  int repliesAtOpen = 0;
  int repliesAtEnd = 0;
  const QuestionShown shown([&] {
    if (opened) return;
    opened = true;
    openFor.start();
    repliesAtOpen = replies;
  });
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QMessageBox* box = openBox(isQuestion);
    if (box == nullptr || answered || !opened) return;
    EXPECT_EQ(box->text(), QStringLiteral("''CH1 の試験を終了しますか？ ''"));
    const bool ended = isTrue(state.Run[Channel{0}].EndReached) && isFalse(state.Status[Channel{0}].LoadOn);
    if (!ended && openFor.elapsed() < kGuardMs / 2) return;
    repliesAtEnd = replies;
    answered = true;
    clickButton(*box, QStringLiteral("いいえ"));
  });
  watcher.start(5);

  ASSERT_TRUE(waitFor([&] { return answered; }));
  EXPECT_TRUE(posted);
  EXPECT_GT(repliesAtEnd, repliesAtOpen + 5);
  EXPECT_FALSE(isTrue(state.Run[Channel{0}].Testing));
  EXPECT_FALSE(loadOnInEmulator(1));
  expectALinePerSecondWithFreshReadings("asked1");
}

}  // namespace
}  // namespace kelvora
