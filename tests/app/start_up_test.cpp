// Start-up and shutdown of the whole program on virtual time, in a fresh
// program folder per test.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/application.h"
#include "program_folder.h"
#include "settings_line.h"
#include "ui/main_window.h"
#include "ui/shapes.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

using test::kF;
using test::kT;
using test::settingsLine;

class StartUp : public ::testing::Test {
 protected:
  StartUp() {
    app.setExitHandler([this] { ++exits; });
  }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
  int exits = 0;
};

TEST_F(StartUp, FirstRunWithoutSettingsAsksNothingAndCloseWritesTheZeros) {
  ASSERT_TRUE(app.start());
  EXPECT_TRUE(platform.prompter.boxes.empty());
  EXPECT_EQ(app.state().Comm.ComPort, 1);
  EXPECT_FALSE(app.window().panel(Channel{0}).chkUse->isChecked());
  app.requestClose();
  EXPECT_EQ(folder.read("dsetSystem.ini"), test::kFirstRunSettings);
  EXPECT_TRUE(platform.prompter.boxes.empty());
}

TEST_F(StartUp, ShowsTheWindowWithCh1SyncBoxHidden) {
  ASSERT_TRUE(app.start());
  EXPECT_TRUE(app.window().isVisible());
  EXPECT_TRUE(app.window().panel(Channel{0}).chkSync->isHidden());
  EXPECT_FALSE(app.window().panel(Channel{1}).chkSync->isHidden());
}

TEST_F(StartUp, DisplayTimersRedrawFromTheirFirstPeriod) {
  ASSERT_TRUE(app.start());
  EXPECT_TRUE(app.window().shpComStatus->isLit());
  platform.time.runFor(100);
  EXPECT_FALSE(app.window().shpComStatus->isLit());
  EXPECT_FALSE(app.window().panel(Channel{2}).cmdStart->isEnabled());
}

TEST_F(StartUp, SecondCopyEndsWithoutTouchingAnything) {
  const std::string settings = settingsLine("3", {kF, kT, kF, kF}, {kF, kF, kF, kF});
  folder.write("dsetSystem.ini", settings);
  platform.prompter.answer(true);
  ASSERT_TRUE(app.start());
  app.state().Comm.ComPort = 9;  // a change the second copy must not save

  test::VirtualPlatform secondPlatform;
  Application second{secondPlatform, folder.path()};
  int secondExits = 0;
  second.setExitHandler([&] { ++secondExits; });
  EXPECT_FALSE(second.start());
  second.requestClose();
  EXPECT_TRUE(secondPlatform.prompter.boxes.empty());
  EXPECT_EQ(secondExits, 0);
  EXPECT_EQ(folder.read("dsetSystem.ini"), settings);
}

TEST_F(StartUp, PortOutsideOneToSixteenBecomesOne) {
  for (const char* port : {"0", "17", "-2"}) {
    test::ProgramFolder own(port);
    own.write("dsetSystem.ini", settingsLine(port, {kF, kF, kF, kF}, {kF, kF, kF, kF}));
    test::VirtualPlatform p;
    Application a{p, own.path()};
    ASSERT_TRUE(a.start());
    EXPECT_EQ(a.state().Comm.ComPort, 1) << port;
  }
  folder.write("dsetSystem.ini", settingsLine("16", {kF, kF, kF, kF}, {kF, kF, kF, kF}));
  ASSERT_TRUE(app.start());
  EXPECT_EQ(app.state().Comm.ComPort, 16);
}

TEST_F(StartUp, Ch1SyncFromTheFileStaysTrueBehindItsHiddenBox) {
  folder.write("dsetSystem.ini", settingsLine("1", {kF, kF, kF, kF}, {kT, kF, kT, kF}));
  ASSERT_TRUE(app.start());
  EXPECT_TRUE(isTrue(app.state().Setting[Channel{0}].Sync));
  EXPECT_TRUE(app.window().panel(Channel{0}).chkSync->isChecked());
  EXPECT_TRUE(app.window().panel(Channel{0}).chkSync->isHidden());
  EXPECT_TRUE(app.window().panel(Channel{2}).chkSync->isChecked());
  EXPECT_FALSE(app.window().panel(Channel{1}).chkSync->isChecked());
}

TEST_F(StartUp, CloseWritesTheSettingsAsTheyStandThen) {
  folder.write("dsetSystem.ini", settingsLine("4", {kF, kF, kF, kF}, {kF, kF, kF, kF}));
  ASSERT_TRUE(app.start());
  app.window().panel(Channel{3}).chkSync->click();
  EXPECT_TRUE(isTrue(app.state().Setting[Channel{3}].Sync));
  app.state().Comm.ComTime = 500;  // as an applied dialog would
  app.requestClose();
  std::string expected = settingsLine("4", {kF, kF, kF, kF}, {kF, kF, kF, kT});
  expected.replace(expected.find(",250,"), 5, ",500,");
  EXPECT_EQ(folder.read("dsetSystem.ini"), expected);
}

TEST_F(StartUp, ClosingWhileATestRunsLeavesItRunningAndWritesNothingMore) {
  folder.write("dsetSystem.ini", settingsLine("1", {kT, kF, kF, kF}, {kF, kF, kF, kF}));
  // Communication, the test start, and its start with an end voltage of 0.
  platform.prompter.answers({true, true, true});
  ASSERT_TRUE(app.start());
  app.state().Setting[Channel{0}].EndVolt = 0;  // as an applied dialog would: the test runs on
  platform.time.runFor(100);
  ChannelPanel& ch1 = app.window().panel(Channel{0});
  ch1.txtFileName->setText(QStringLiteral("running"));
  ASSERT_TRUE(ch1.cmdStart->isEnabled());
  ch1.cmdStart->click();
  ASSERT_TRUE(isTrue(app.state().Run[Channel{0}].Testing));
  platform.time.runFor(3000);
  const std::string samples = folder.read("running.csv");
  ASSERT_FALSE(samples.empty());
  const std::int32_t elapsed = app.state().Run[Channel{0}].ElapsedSec;
  EXPECT_TRUE(ch1.chkSync->isHidden());

  app.requestClose();
  std::string saved = settingsLine("1", {kT, kF, kF, kF}, {kF, kF, kF, kF});
  saved.replace(saved.find(",10.5,10.5,10.5,10.5,"), 21, ",0,10.5,10.5,10.5,");
  EXPECT_EQ(folder.read("dsetSystem.ini"), saved);
  EXPECT_TRUE(isTrue(app.state().Run[Channel{0}].Testing));
  EXPECT_EQ(app.state().Run[Channel{0}].ControlPending, kFalse);
  platform.time.runFor(5000);
  EXPECT_EQ(folder.read("running.csv"), samples);
  EXPECT_EQ(app.state().Run[Channel{0}].ElapsedSec, elapsed);
  EXPECT_EQ(exits, 1);
}

// Every load silent, reads following each other: the close runs at once, in the
// middle of a read, and nothing goes out on the line after it.
TEST_F(StartUp, CloseWithEveryLoadSilentRunsAtOnceWhileAReadIsInFlight) {
  platform.loadsOnLine = true;
  for (int address = 0; address < 4; ++address) platform.loads.load(address).faults.silent = true;
  const std::string settings = settingsLine("1", {kT, kT, kT, kT}, {kF, kF, kF, kF});
  folder.write("dsetSystem.ini", settings);
  platform.prompter.answer(true);
  ASSERT_TRUE(app.start());
  platform.time.runFor(2000);
  ASSERT_TRUE(platform.time.runUntilTrue([&] { return isTrue(app.state().PortBusy); }));
  const std::size_t sent = platform.line.written.size();
  ASSERT_GE(sent, 4u);

  app.requestClose();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(folder.read("dsetSystem.ini"), settings);
  platform.time.runFor(5000);
  EXPECT_EQ(platform.line.written.size(), sent);
}

// The close writes the start values after a settings file it could not read,
// and keeps that file first, named after the program clock's time of the close.
TEST_F(StartUp, CloseKeepsTheUnreadableSettingsFileBesideTheNewOne) {
  std::string settings = settingsLine("1", {kF, kF, kF, kF}, {kF, kF, kF, kF});
  settings.replace(settings.find("10,"), 2, "abc");
  folder.write("dsetSystem.ini", settings);
  ASSERT_TRUE(app.start());
  EXPECT_EQ(platform.prompter.texts(), std::vector<std::string>{"Error : fnc_SystemData_Read"});
  platform.time.runFor(60'000);
  app.requestClose();
  EXPECT_EQ(folder.read("dsetSystem.ini.unreadable-20261222-180100"), settings);
  EXPECT_EQ(folder.read("dsetSystem.ini").substr(0, 8), "1,1,1,1,");
}

TEST_F(StartUp, CloseRunsOnceAndEndsTheProgram) {
  ASSERT_TRUE(app.start());
  app.requestClose();
  app.requestClose();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(app.window().isVisible());
}

// A folder that takes no lock file (one the user may not write) is not a second
// copy: the program starts, says so, and the file procedures report as usual.
TEST_F(StartUp, FolderThatTakesNoLockStartsAndSaysItIsNotWritable) {
  platform.claim = InstanceClaim::FolderNotWritable;
  ASSERT_TRUE(app.start());
  EXPECT_TRUE(app.window().isVisible());
  ASSERT_EQ(platform.prompter.boxes.size(), 1u);
  const test::ScriptedPrompter::Box& box = platform.prompter.boxes[0];
  EXPECT_TRUE(box.error);
  EXPECT_EQ(box.caption, kAppTitle);
  EXPECT_NE(box.text.find("書き込めません"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find(folder.path().string()), std::string::npos) << box.text;
}

TEST_F(StartUp, OnlyALockHeldByAnotherCopyEndsTheProgram) {
  platform.claim = InstanceClaim::HeldByAnotherCopy;
  EXPECT_FALSE(app.start());
  EXPECT_TRUE(platform.prompter.boxes.empty());
}

// The save box at the close does not block, so the program waits for it: it ends
// once the operator closed it.
TEST_F(StartUp, CloseWithAFailedSaveEndsOnlyOnceTheBoxIsClosed) {
  ASSERT_TRUE(app.start());
  std::filesystem::create_directory(folder / "dsetSystem.ini");  // no file can go there
  app.requestClose();
  EXPECT_EQ(platform.prompter.texts(), std::vector<std::string>{"Error : fnc_SystemData_Save"});
  platform.time.runFor(5000);
  EXPECT_EQ(exits, 0);
  platform.prompter.closeErrors();
  EXPECT_EQ(exits, 1);
}

// The running program's error boxes go with it: the close box ends the program
// with one open (here the folder's own, from the start), settings saved.
TEST_F(StartUp, CloseBoxEndsTheProgramWithTheRunningProgramsErrorBoxOpen) {
  platform.claim = InstanceClaim::FolderNotWritable;
  ASSERT_TRUE(app.start());
  ASSERT_EQ(platform.prompter.boxes.size(), 1u);
  app.requestClose();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(folder.read("dsetSystem.ini"), test::kFirstRunSettings);
  EXPECT_EQ(platform.prompter.boxes.size(), 1u);
}

}  // namespace
}  // namespace kelvora
