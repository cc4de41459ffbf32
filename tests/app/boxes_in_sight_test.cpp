// The program's own boxes on its real window, on virtual time: where they open
// at the start-up and while a test runs.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/application.h"
#include "core/utf8_path.h"
#include "poll/poll_scheduler.h"
#include "program_folder.h"
#include "settings_line.h"
#include "support/file_bytes.h"
#include "support/open_boxes.h"
#include "ui/main_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

using test::kF;
using test::kT;

const QString kCommunicationQuestion = QString::fromUtf8(kStartCommunicationQuestion);
const QString kZeroEndQuestion = QString::fromUtf8(
    "''CH1 の作動終止電圧が 0 V です。\n"
    "この試験は電圧では終わらず、\n"
    "終了ボタンか試験条件（容量・電力量・時間）の終了でだけ終わります。\n"
    "このまま開始しますか？ ''");

class BoxesInSight : public ::testing::Test {
 protected:
  BoxesInSight() {
    folder.write("dsetSystem.ini", test::settingsLine("1", {kT, kF, kF, kF}, {kF, kF, kF, kF}));
    platform.realBoxes = true;
  }

  // Answers the next question of that text once it is up.
  static void answerWhenAsked(const QString& question, const QString& answer) {
    test::whenOpen(question, [answer](QMessageBox& box) { test::clickButton(box, answer); });
  }

  void expectClearOfTheRunControls(const QMessageBox& box) {
    const QRect frame = box.frameGeometry();
    for (const QWidget* control : app.window().runControls()) {
      const QRect button = test::globalRect(*control);
      EXPECT_FALSE(frame.intersects(button))
          << box.text().toStdString() << " hides the button at " << button.x() << "," << button.y();
    }
  }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
};

// The box saying that the folder takes no writes opens first; the question
// whether to start communication, which the settings ask, must not hide it.
TEST_F(BoxesInSight, TheFolderBoxStaysInSightOfTheStartUpQuestionAndOfTheRunControls) {
  platform.claim = InstanceClaim::FolderNotWritable;
  const QString folderText =
      QStringLiteral("プログラムのフォルダーに書き込めません。設定と試験データは保存されません。\n") +
      QString::fromStdString(test::utf8Of(folder.path()));
  bool asked = false;
  test::whenOpen(kCommunicationQuestion, [&](QMessageBox& question) {
    asked = true;
    const QMessageBox* folderBox = test::openBox(folderText);
    EXPECT_NE(folderBox, nullptr);
    if (folderBox != nullptr) {
      EXPECT_FALSE(question.frameGeometry().intersects(folderBox->frameGeometry()));
    }
    test::clickButton(question, QStringLiteral("いいえ"));
  });
  ASSERT_TRUE(app.start());
  EXPECT_TRUE(asked);

  const QMessageBox* folderBox = test::openBox(folderText);
  ASSERT_NE(folderBox, nullptr);
  expectClearOfTheRunControls(*folderBox);
}

// A sample file that stops taking lines during a test on CH1: its error box
// leaves every start and end button in sight.
TEST_F(BoxesInSight, TheSampleFileErrorOfARunningTestHidesNoStartOrEndButton) {
  answerWhenAsked(kCommunicationQuestion, QStringLiteral("はい"));
  ASSERT_TRUE(app.start());
  app.state().Setting[Channel{0}].EndVolt = 0;  // the test runs on without a load
  platform.time.runFor(100);
  ChannelPanel& ch1 = app.window().panel(Channel{0});
  ch1.txtFileName->setText(QStringLiteral("running"));
  test::whenOpen(QStringLiteral("''CH1 の試験を開始しますか？ ''"), [](QMessageBox& start) {
    // An end voltage of 0 asks once more, with いいえ as the default.
    test::whenOpen(kZeroEndQuestion, [](QMessageBox& zeroEnd) {
      EXPECT_EQ(zeroEnd.defaultButton()->text(), QStringLiteral("いいえ"));
      test::clickButton(zeroEnd, QStringLiteral("はい"));
    });
    test::clickButton(start, QStringLiteral("はい"));
  });
  ch1.cmdStart->click();
  ASSERT_TRUE(isTrue(app.state().Run[Channel{0}].Testing));
  platform.time.runFor(3000);

  test::removeReadOnlyFile(folder / "running.csv");
  std::filesystem::create_directory(folder / "running.csv");
  platform.time.runFor(2000);

  const QMessageBox* box = test::openBox(QString::fromStdString(
      "Error : fncCSV_SampleData_Save\nCH1 : " + utf8FromPath(folder / "running.csv") + "\nIs a directory"));
  ASSERT_NE(box, nullptr);
  expectClearOfTheRunControls(*box);
}

}  // namespace
}  // namespace kelvora
