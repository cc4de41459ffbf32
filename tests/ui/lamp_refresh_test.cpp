// The lamp and counters below the panels: driven by its 100 ms timer.
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include "support/virtual_time.h"
#include "ui/lamp_refresh.h"
#include "ui/main_window.h"
#include "ui/shapes.h"
#include "ui/window_style.h"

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

TEST_F(LampRefreshTest, LampIsLitUntilTheFirstRefreshThenFollowsTickBusy) {
  EXPECT_TRUE(window.shpComStatus->isLit());
  time.runFor(100);
  EXPECT_FALSE(window.shpComStatus->isLit());
  state.TickBusy = kTrue;
  time.runFor(99);
  EXPECT_FALSE(window.shpComStatus->isLit());
  time.runFor(1);
  EXPECT_TRUE(window.shpComStatus->isLit());
  state.TickBusy = Flag{1};  // neither true nor false: unchanged
  time.runFor(100);
  EXPECT_TRUE(window.shpComStatus->isLit());
  // Lit or not, the lamp stays shown: it only paints nothing while out.
  EXPECT_FALSE(window.shpComStatus->isHidden());
}

TEST_F(LampRefreshTest, TheLitLampPaintsItsGreyCircleAndTheOutLampNothing) {
  window.show();
  CircleShape& lamp = *window.shpComStatus;
  const QColor background = lamp.palette().color(lamp.backgroundRole());
  const struct {
    bool busy;
    QColor centre;
  } cases[] = {{true, colour::kLampGrey}, {false, background}};
  for (const auto& c : cases) {
    state.TickBusy = c.busy ? kTrue : kFalse;
    time.runFor(100);
    const QImage image = lamp.grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), c.centre) << "busy " << c.busy;
  }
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
