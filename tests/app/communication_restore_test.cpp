// Start-up restores each channel's 通信開始 box through its click handling: the
// first box ticked asks whether to start communication, before the window shows.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/application.h"
#include "program_folder.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

// CH2 and CH4 with communication on, COM3 at 9600 baud, 250 ms polls; CH1 to CH4
// with end voltages 10.5, 11.5, 12.5, 13.5.
const std::string kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,2.5,2.5,2.5,2.5,"
    "10.5,11.5,12.5,13.5,3,1,0,1,2,3,1,250,#FALSE#,#TRUE#,#FALSE#,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";
const std::string kQuestion = "''通信を開始しますか？ ''";

class CommunicationRestore : public ::testing::Test {
 protected:
  CommunicationRestore() {
    folder.write("dsetSystem.ini", kSettings);
    platform.prompter.whileOpen = [this](const test::ScriptedPrompter::Box&) {
      windowShownDuringQuestion = windowShownDuringQuestion || app.window().isVisible();
    };
  }
  bool ticked(int ch) { return app.window().panel(Channel{ch}).chkUse->isChecked(); }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
  bool windowShownDuringQuestion = false;
};

TEST_F(CommunicationRestore, AnsweredYesAsksOnceAndBothChannelsPoll) {
  platform.prompter.answer(true);
  ASSERT_TRUE(app.start());
  ASSERT_EQ(platform.prompter.boxes.size(), 1u);
  EXPECT_EQ(platform.prompter.boxes[0].text, kQuestion);
  EXPECT_EQ(platform.prompter.boxes[0].caption, "確認画面");
  EXPECT_FALSE(windowShownDuringQuestion);
  EXPECT_TRUE(ticked(1));
  EXPECT_TRUE(ticked(3));
  EXPECT_FALSE(ticked(0));
  EXPECT_TRUE(isTrue(app.state().Setting[Channel{1}].UseCom));
  EXPECT_TRUE(isTrue(app.state().Setting[Channel{3}].UseCom));
  EXPECT_EQ(platform.link.configured, 1);
  EXPECT_EQ(platform.link.port, 3);
  EXPECT_EQ(platform.link.settings, "9600,n,8,1");

  // Polls run from the first period after start-up; with no port behind COM3
  // each fails and both channels come to show "COM Err 1".
  platform.time.runFor(250 * 8 + 100);
  EXPECT_EQ(app.state().Run[Channel{1}].AlarmCode, 1);
  EXPECT_EQ(app.state().Run[Channel{3}].AlarmCode, 1);
  EXPECT_EQ(app.window().panel(Channel{3}).lblAlarm->text(), QStringLiteral("COM Err 1"));
  EXPECT_EQ(app.state().Run[Channel{2}].AlarmCode, 0);
}

TEST_F(CommunicationRestore, AnsweredNoAsksForEachChannelAndSavesThemOff) {
  platform.prompter.answers({false, false});
  ASSERT_TRUE(app.start());
  EXPECT_EQ(platform.prompter.texts(), (std::vector<std::string>{kQuestion, kQuestion}));
  EXPECT_FALSE(ticked(1));
  EXPECT_FALSE(ticked(3));
  EXPECT_TRUE(isFalse(app.state().Setting[Channel{1}].UseCom));
  EXPECT_TRUE(isFalse(app.state().Setting[Channel{3}].UseCom));
  EXPECT_EQ(platform.link.configured, 0);

  app.requestClose();
  std::string expected = kSettings;
  expected.replace(expected.find("#FALSE#,#TRUE#,#FALSE#,#TRUE#"), 29, "#FALSE#,#FALSE#,#FALSE#,#FALSE#");
  EXPECT_EQ(folder.read("dsetSystem.ini"), expected);
}

TEST_F(CommunicationRestore, SettingsButtonOpensTheDialogWhoseBoxesItOwns) {
  platform.prompter.answer(true);
  ASSERT_TRUE(app.start());
  app.window().panel(Channel{2}).cmdSetting->click();
  auto* dialog = app.window().findChild<SettingsDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isOpen());
  EXPECT_EQ(app.state().DialogChannel, 2);
  EXPECT_NE(std::find(platform.owners.begin(), platform.owners.end(), dialog), platform.owners.end());
  EXPECT_NE(std::find(platform.owners.begin(), platform.owners.end(), &app.window()), platform.owners.end());
}

TEST_F(CommunicationRestore, ClosingWithTheDialogOpenWritesOnlyAppliedValues) {
  platform.prompter.answer(true);
  ASSERT_TRUE(app.start());
  app.window().panel(Channel{0}).cmdSetting->click();
  auto* dialog = app.window().findChild<SettingsDialog*>();
  ASSERT_NE(dialog, nullptr);
  auto* endVolt = dialog->findChild<QLineEdit*>(QStringLiteral("txtEndVolt"));
  ASSERT_NE(endVolt, nullptr);
  endVolt->setText(QStringLiteral("20.000"));

  app.requestClose();
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_EQ(folder.read("dsetSystem.ini"), kSettings);
}

}  // namespace
}  // namespace kelvora
