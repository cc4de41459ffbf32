// Step programs in the whole program: each channel's file read at start-up,
// and the check at 開始 against the channel as it is set then.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "program/channel_programs.h"
#include "program_folder.h"
#include "settings_line.h"
#include "ui/channel_panel.h"
#include "ui/main_window.h"
#include "ui/program_dialog.h"
#include "ui/settings_dialog.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

using test::kF;

// 2 A to 10.5 V: what every channel of settingsLine (3711A at 10 A) can run.
const std::string kGentle =
    "Kelvora program 1\n"
    "name gentle\n"
    "cc 2 A\n"
    "  end voltage <= 10.5 V next\n";
// 20 A: beyond the channels' 10 A.
const std::string kTooStrong =
    "Kelvora program 1\n"
    "name strong\n"
    "hard: cc 20 A\n"
    "  end voltage <= 10.5 V next\n";

class ProgramApp : public ::testing::Test {
 protected:
  void start() {
    folder.write("dsetSystem.ini", test::settingsLine("1", {kF, kF, kF, kF}, {kF, kF, kF, kF}));
    ASSERT_TRUE(app.start());
  }
  void clickStart(Channel ch, const std::string& name) {
    app.window().panel(ch).txtFileName->setText(QString::fromStdString(name));
    app.window().panel(ch).cmdStart->click();
  }
  std::string programFile(Channel ch) const { return channelProgramFileName(ch); }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
};

TEST_F(ProgramApp, EachChannelsFileIsReadAtStartAndADamagedOneIsOneBoxWhileTheOthersStand) {
  folder.write(programFile(Channel{0}), kGentle);
  folder.write(programFile(Channel{2}), "Kelvora program 1\ncc lots\n");
  start();
  ASSERT_TRUE(app.state().Programs[Channel{0}].has_value());
  EXPECT_EQ(app.state().Programs[Channel{0}]->name, "gentle");
  EXPECT_FALSE(app.state().Programs[Channel{1}].has_value());
  EXPECT_FALSE(app.state().Programs[Channel{2}].has_value());
  ASSERT_EQ(platform.prompter.boxes.size(), 1u);
  const auto& box = platform.prompter.boxes[0];
  EXPECT_TRUE(box.error);
  EXPECT_NE(box.text.find(programFile(Channel{2})), std::string::npos) << box.text;
  // The damaged file stays for the operator to mend.
  EXPECT_EQ(folder.read(programFile(Channel{2})), "Kelvora program 1\ncc lots\n");
}

// A program the channel cannot run starts nothing: one box names the channel
// and the step's refusal, and no start question follows. One it can run goes
// on to the question as any test does.
TEST_F(ProgramApp, AtStartARefusedProgramIsOneBoxAndStartsNothing) {
  struct Case {
    const char* name;
    const std::string& program;
    bool refused;
  };
  for (const Case& c : {Case{"refused", kTooStrong, true}, Case{"taken", kGentle, false}}) {
    SCOPED_TRACE(c.name);
    test::ProgramFolder caseFolder(c.name);
    test::VirtualPlatform casePlatform;
    Application caseApp{casePlatform, caseFolder.path()};
    caseFolder.write("dsetSystem.ini", test::settingsLine("1", {kF, kF, kF, kF}, {kF, kF, kF, kF}));
    caseFolder.write(programFile(Channel{0}), c.program);
    ASSERT_TRUE(caseApp.start());
    ASSERT_TRUE(casePlatform.prompter.boxes.empty());
    casePlatform.prompter.answers({true, true});
    caseApp.window().panel(Channel{0}).txtFileName->setText(QStringLiteral("cell"));
    caseApp.window().panel(Channel{0}).cmdStart->click();
    ASSERT_GE(casePlatform.prompter.boxes.size(), 1u);
    const auto& box = casePlatform.prompter.boxes[0];
    if (c.refused) {
      EXPECT_EQ(casePlatform.prompter.boxes.size(), 1u);
      EXPECT_FALSE(box.question);
      EXPECT_NE(box.text.find("CH1"), std::string::npos) << box.text;
      EXPECT_NE(box.text.find("ステップ 1 (hard)"), std::string::npos) << box.text;
      EXPECT_FALSE(isTrue(caseApp.state().Run[Channel{0}].Testing));
      EXPECT_FALSE(std::filesystem::exists(caseFolder / "cell.csv"));
    } else {
      EXPECT_TRUE(box.question) << box.text;
      EXPECT_TRUE(isTrue(caseApp.state().Run[Channel{0}].Testing));
    }
    caseApp.requestClose();
  }
}

// The check is made against the settings of the moment: a poll period changed
// since start-up makes a pulse too short for it.
TEST_F(ProgramApp, TheStartCheckUsesThePollPeriodOfTheMoment) {
  folder.write(programFile(Channel{0}),
               "Kelvora program 1\nname p\ncc 2 A\n  end time >= 60 s next\npulse 4 A for 1 s\n");
  start();
  platform.prompter.answers({true});
  app.state().Comm.ComTime = 1000;  // two polls: 2 s, longer than the pulse
  clickStart(Channel{0}, "pulsed");
  ASSERT_EQ(platform.prompter.boxes.size(), 1u);
  EXPECT_FALSE(platform.prompter.boxes[0].question);
  EXPECT_NE(platform.prompter.boxes[0].text.find("ステップ 2"), std::string::npos) << platform.prompter.boxes[0].text;
  EXPECT_FALSE(isTrue(app.state().Run[Channel{0}].Testing));

  app.state().Comm.ComTime = 250;
  clickStart(Channel{0}, "pulsed");
  ASSERT_EQ(platform.prompter.boxes.size(), 2u);
  EXPECT_TRUE(platform.prompter.boxes[1].question);
  EXPECT_TRUE(isTrue(app.state().Run[Channel{0}].Testing));
  app.requestClose();
}

// The dialog opens from 表示 and from the settings dialog's button on the
// channel that dialog shows, and what it takes is the channel's file the next
// start reads.
TEST_F(ProgramApp, TheDialogOpensFromTheViewMenuAndTheSettingsDialogAndKeepsTheChannelsFile) {
  start();
  ProgramDialog& dialog = app.programDialog();
  app.window().actProgram->trigger();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.parentWidget(), &app.window());
  EXPECT_EQ(dialog.shownChannel(), 0);
  dialog.close();

  app.window().panel(Channel{3}).cmdSetting->click();
  auto* settings = app.window().findChild<SettingsDialog*>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->programButton().text(), QStringLiteral("試験プログラム..."));
  settings->programButton().click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.shownChannel(), 3);
  EXPECT_TRUE(settings->isOpen());
  dialog.templateMenu().actions().at(0)->trigger();
  ASSERT_TRUE(dialog.apply()) << dialog.message().text().toStdString();
  EXPECT_TRUE(app.state().Programs[Channel{3}].has_value());
  const ChannelProgramsReading kept = readChannelPrograms(folder.path());
  EXPECT_TRUE(kept.problems.empty());
  EXPECT_EQ(kept.programs[Channel{3}], app.state().Programs[Channel{3}]);
  app.requestClose();
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace kelvora
