// Start-up and shutdown of the whole program on virtual time, in a fresh
// program folder per test.
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/application.h"
#include "program_folder.h"
#include "ui/main_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

class StartUp : public ::testing::Test {
 protected:
  StartUp() { app.setExitHandler([this] { ++exits; }); }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
  int exits = 0;
};

TEST_F(StartUp, FirstRunWithoutSettingsAsksNothingAndRepairsThePort) {
  ASSERT_TRUE(app.start());
  EXPECT_TRUE(platform.prompter.boxes.empty());
  EXPECT_EQ(app.state().Comm.ComPort, 1);
  EXPECT_TRUE(app.window().isVisible());
  EXPECT_TRUE(app.window().panel(0).chkSync->isHidden());
  EXPECT_FALSE(app.window().panel(1).chkSync->isHidden());
}

TEST_F(StartUp, DisplayTimersRedrawFromTheirFirstPeriod) {
  ASSERT_TRUE(app.start());
  EXPECT_FALSE(app.window().shpComStatus->isHidden());
  platform.time.runFor(100);
  EXPECT_TRUE(app.window().shpComStatus->isHidden());
  EXPECT_FALSE(app.window().panel(2).cmdStart->isEnabled());
}

TEST_F(StartUp, SecondCopyEndsWithoutTouchingAnything) {
  ASSERT_TRUE(app.start());
  test::VirtualPlatform secondPlatform;
  Application second{secondPlatform, folder.path()};
  EXPECT_FALSE(second.start());
  EXPECT_TRUE(secondPlatform.prompter.boxes.empty());
}

TEST_F(StartUp, CloseRunsOnceAndEndsTheProgram) {
  ASSERT_TRUE(app.start());
  app.requestClose();
  app.requestClose();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(app.window().isVisible());
}

}  // namespace
}  // namespace kelvora
