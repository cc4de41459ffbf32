// The main window is laid out from twips through one conversion; these pin a
// few controls of different panels and the parts below the quadrants.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ui/main_window.h"
#include "ui/shapes.h"

namespace kelvora {
namespace {

class MainWindowLayout : public ::testing::Test {
 protected:
  MainWindow window;
};

TEST_F(MainWindowLayout, HasTheFixedClientSizeAndCaption) {
  ASSERT_EQ(window.logicalDpiX(), 96);  // the figures below are for 96 DPI
  // The client area below the menu bar has the window's twips size.
  EXPECT_EQ(window.client().size(), QSize(713, 583));
  EXPECT_EQ(window.client().geometry().top(), window.menuBar().geometry().bottom() + 1);
  EXPECT_GT(window.menuBar().height(), 0);
  EXPECT_EQ(window.size(), QSize(713, 583 + window.menuBar().height()));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Kelvora Ver.1.0.3"));
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(MainWindowLayout, PlacesPanelsInTheirQuadrants) {
  EXPECT_EQ(window.panel(Channel{0}).chkUse->geometry(), QRect(8, 12, 73, 17));
  EXPECT_EQ(window.panel(Channel{1}).txtFileName->geometry(), QRect((1320 + 5400) / 15, 40, 209, 21));
  EXPECT_EQ(window.panel(Channel{2}).lblAlarm->geometry(), QRect(232, (2700 + 4260) / 15, 109, 21));
  EXPECT_EQ(window.panel(Channel{3}).cmdStart->geometry(), QRect(468, 536, 81, 25));
  EXPECT_EQ(window.panel(Channel{3}).lblTestFinish->geometry(), QRect(644, 536, 59, 23));
}

TEST_F(MainWindowLayout, PlacesTheControlsBelowTheQuadrants) {
  EXPECT_EQ(window.shpComStatus->geometry(), QRect(8, 568, 13, 13));
  EXPECT_EQ(window.lblSecondCheck[Channel{2}]->geometry(), QRect(200, 588, 53, 13));
  EXPECT_EQ(window.lstComData->geometry(), QRect(4, 604, 701, 100));
  // Counters are sized to their text, from their place.
  EXPECT_EQ(window.lblComStep->pos(), QPoint(36, 588));
}

// Nothing is laid out or drawn for what the window's lower edge hides.
TEST_F(MainWindowLayout, EveryControlBelowTheLowerEdgeIsHiddenAndTheRestShown) {
  window.show();
  int below = 0;
  for (QWidget* w : window.client().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool unseen = w->geometry().top() >= window.client().height();
    below += unseen;
    // The end banners show only once a test ended on its end voltage, the
    // step only while a program runs.
    bool banner = false;
    for (Channel ch : kChannels)
      banner = banner || w == window.panel(ch).lblTestFinish || w == window.panel(ch).lblStep;
    if (banner) continue;
    EXPECT_EQ(w->isHidden(), unseen) << w->metaObject()->className() << " at " << w->y();
  }
  EXPECT_EQ(below, 7);  // two counters, four second markers, the traffic list
}

TEST_F(MainWindowLayout, StartsWithTheInitialTexts) {
  const ChannelPanel& p = window.panel(Channel{2});
  EXPECT_EQ(p.lblTitle->text(), QStringLiteral("CH3"));
  EXPECT_EQ(p.chkUse->text(), QStringLiteral("通信開始"));
  EXPECT_EQ(p.chkSync->text(), QStringLiteral("連動"));
  EXPECT_TRUE(p.chkSync->isCheckable());
  for (QLabel* field : {p.lblUseModel, p.lblControl, p.lblpvVolt, p.lblAlarm, p.lblTime})
    EXPECT_EQ(field->text(), QStringLiteral("-"));
  EXPECT_TRUE(p.txtFileName->text().isEmpty());
  EXPECT_TRUE(p.lblTestFinish->isHidden());
  EXPECT_EQ(p.lblTestFinish->text(), QStringLiteral(" 終止電圧 到達"));
  EXPECT_EQ(window.lblComCH->text(), QStringLiteral("000"));
  EXPECT_EQ(window.lblSecondCheck[Channel{3}]->text(), QStringLiteral("0"));
  EXPECT_EQ(window.lstComData->count(), 0);
}

TEST_F(MainWindowLayout, CloseRequestRunsTheHandlerAndCloses) {
  int closes = 0;
  window.setCloseHandler([&] {
    ++closes;
    return true;
  });
  window.show();
  EXPECT_TRUE(window.close());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace kelvora
