// The lamp and counters below the panels: driven by its 100 ms timer.
#include <QLabel>
#include <gtest/gtest.h>

#include "support/virtual_time.h"
#include "ui/lamp_refresh.h"
#include "ui/main_window.h"

namespace kelvora {
namespace {

class LampRefreshTest : public ::testing::Test {
 protected:
  LampRefreshTest() {
    timer->setHandler([this] { lamp.onTimer(); });
    timer->setInterval(100);
    timer->setEnabled(true);
  }
  State state;
  MainWindow window;
  LampRefresh lamp{state, window};
  test::VirtualTime time;
  std::unique_ptr<test::VirtualTimer> timer = time.makeTimer();
};

TEST_F(LampRefreshTest, LampIsShownUntilTheFirstRefreshThenFollowsTickBusy) {
  EXPECT_FALSE(window.shpComStatus->isHidden());
  time.runFor(100);
  EXPECT_TRUE(window.shpComStatus->isHidden());
  state.TickBusy = kTrue;
  time.runFor(99);
  EXPECT_TRUE(window.shpComStatus->isHidden());
  time.runFor(1);
  EXPECT_FALSE(window.shpComStatus->isHidden());
  state.TickBusy = Flag{1};  // neither true nor false: unchanged
  time.runFor(100);
  EXPECT_FALSE(window.shpComStatus->isHidden());
}

TEST_F(LampRefreshTest, CountersShowStepAndCursorSizedToTheirText) {
  const int threeDigits = window.lblComCH->width();
  state.SeqStep = 2;
  state.ComChannel = 4;
  time.runFor(100);
  EXPECT_EQ(window.lblComStep->text(), QStringLiteral("2"));
  EXPECT_EQ(window.lblComCH->text(), QStringLiteral("4"));
  EXPECT_LT(window.lblComCH->width(), threeDigits);
  const int oneDigit = window.lblComCH->width();
  state.ComChannel = 0;
  time.runFor(100);
  EXPECT_EQ(window.lblComCH->text(), QStringLiteral("0"));
  // A value shown before gets the size it had; a longer one grows the label.
  state.ComChannel = 12;
  time.runFor(100);
  EXPECT_GT(window.lblComCH->width(), oneDigit);
  state.ComChannel = 4;
  time.runFor(100);
  EXPECT_EQ(window.lblComCH->width(), oneDigit);
  state.SeqStep = 2;
  state.ComChannel = 2;
  time.runFor(100);
  EXPECT_EQ(window.lblComCH->size(), window.lblComStep->size());
}

}  // namespace
}  // namespace kelvora
