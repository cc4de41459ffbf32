// The Qt side of the domain's views: a box changed from code runs its click
// handling exactly as the operator's click does, and may be changed again from
// inside that handling.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "ui/main_window.h"
#include "ui/window_views.h"

namespace kelvora {
namespace {

class WindowViewsTest : public ::testing::Test {
 protected:
  MainWindow window;
  WindowViews views{window};
  std::vector<std::pair<int, int>> clicks;  // channel, value seen by the handler
};

TEST_F(WindowViewsTest, ChangingABoxFromCodeRunsItsClickHandlingOnce) {
  views.use.setClickHandler([&](Channel ch) { clicks.emplace_back(ch.index(), views.use.value(ch)); });
  views.use.setValue(Channel{1}, 1);
  views.use.setValue(Channel{1}, 1);  // no change, no click
  views.use.setValue(Channel{3}, 1);
  views.use.setValue(Channel{1}, 0);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {1, 0}}));
  EXPECT_FALSE(window.panel(Channel{1}).chkUse->isChecked());
  EXPECT_TRUE(window.panel(Channel{3}).chkUse->isChecked());
}

TEST_F(WindowViewsTest, OperatorClickRunsTheSameHandling) {
  views.use.setClickHandler([&](Channel ch) { clicks.emplace_back(ch.index(), views.use.value(ch)); });
  views.sync.setClickHandler([&](Channel ch) { clicks.emplace_back(10 + ch.index(), views.sync.value(ch)); });
  window.show();
  QTest::mouseClick(window.panel(Channel{2}).chkUse, Qt::LeftButton);
  QTest::mouseClick(window.panel(Channel{1}).chkSync, Qt::LeftButton);
  QTest::mouseClick(window.panel(Channel{1}).chkSync, Qt::LeftButton);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 1}, {11, 1}, {11, 0}}));
}

// The communication switch unticks its own box when the operator declines; the
// handling runs again inside itself for the unticked state.
TEST_F(WindowViewsTest, HandlerMayUntickItsOwnBox) {
  views.use.setClickHandler([&](Channel ch) {
    clicks.emplace_back(ch.index(), views.use.value(ch));
    if (views.use.value(ch) == 1) views.use.setValue(ch, 0);
  });
  views.use.setValue(Channel{0}, 1);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}}));
  EXPECT_EQ(views.use.value(Channel{0}), 0);
  EXPECT_FALSE(window.panel(Channel{0}).chkUse->isChecked());
}

TEST_F(WindowViewsTest, GrayedCheckBoxRunsTheHandlingAndClicksLeaveIt) {
  views.use.setClickHandler([&](Channel ch) { clicks.emplace_back(ch.index(), views.use.value(ch)); });
  views.use.setValue(Channel{2}, 2);
  EXPECT_EQ(views.use.value(Channel{2}), 2);
  views.use.setValue(Channel{2}, 0);
  window.show();
  QTest::mouseClick(window.panel(Channel{2}).chkUse, Qt::LeftButton);
  QTest::mouseClick(window.panel(Channel{2}).chkUse, Qt::LeftButton);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 2}, {2, 0}, {2, 1}, {2, 0}}));
}

TEST_F(WindowViewsTest, ToggleButtonsHaveNoGrayedStateAndIgnoreBadValues) {
  views.sync.setClickHandler([&](Channel ch) { clicks.emplace_back(ch.index(), views.sync.value(ch)); });
  views.sync.setValue(Channel{1}, 2);
  views.use.setValue(Channel{1}, 5);
  views.use.setValue(Channel{1}, -1);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(views.sync.value(Channel{1}), 0);
  EXPECT_EQ(views.use.value(Channel{1}), 0);
}

TEST_F(WindowViewsTest, TrafficListPutsTheNewestEntryOnTop) {
  views.traffic.insertAtTop("first");
  views.traffic.insertAtTop("second");
  EXPECT_EQ(views.traffic.count(), 2);
  EXPECT_EQ(window.lstComData->item(0)->text(), QStringLiteral("second"));
  EXPECT_EQ(window.lstComData->item(1)->text(), QStringLiteral("first"));
  views.traffic.clear();
  EXPECT_EQ(views.traffic.count(), 0);
}

TEST_F(WindowViewsTest, FileNameBoxesAndSecondMarkersReachTheirControls) {
  window.panel(Channel{3}).txtFileName->setText(QStringLiteral("電池 01"));
  EXPECT_EQ(views.fileNames.text(Channel{3}), "電池 01");
  views.fileNames.setEnabled(Channel{3}, false);
  EXPECT_FALSE(window.panel(Channel{3}).txtFileName->isEnabled());
  EXPECT_TRUE(window.panel(Channel{2}).txtFileName->isEnabled());

  EXPECT_EQ(views.seconds.text(Channel{1}), "0");
  views.seconds.setText(Channel{1}, "59");
  EXPECT_EQ(window.lblSecondCheck[Channel{1}]->text(), QStringLiteral("59"));
  EXPECT_EQ(views.seconds.text(Channel{0}), "0");
}

}  // namespace
}  // namespace kelvora
