// The 通信ログ window on its own: the notices a row each, newest first, and the
// traffic list's own lines, shown only while the window is.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QListView>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

#include <string>

#include "ui/traffic_log_window.h"
#include "ui/window_views.h"

namespace kelvora {
namespace {

class TrafficLogWindowTest : public ::testing::Test {
 protected:
  ~TrafficLogWindowTest() override { window.close(); }

  QListWidget mainList;  // lstComData
  TrafficLogWindow window{*mainList.model(), nullptr};
  NoticeList notices{window.notices()};
};

TEST_F(TrafficLogWindowTest, ANoticeIsOneRowWithItsTimeNewestFirst) {
  notices.addNotice(TimeRecord{2027, 1, 1, 4, 7, 5, 3, 0}, "履歴の記録を再開しました");
  notices.addNotice(TimeRecord{2027, 1, 1, 4, 7, 5, 9, 0}, "試験条件を保存できませんでした。\n/tmp/a");
  QListWidget& list = window.notices();
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("2027/01/04 07:05:09  試験条件を保存できませんでした。 /tmp/a"));
  EXPECT_EQ(list.item(1)->text(), QStringLiteral("2027/01/04 07:05:03  履歴の記録を再開しました"));
}

// A notice longer than the window is wide shows whole, on more lines.
TEST_F(TrafficLogWindowTest, ALongNoticeWrapsToTheWindowsWidth) {
  window.resize(400, 300);
  window.open();
  notices.addNotice(TimeRecord{}, std::string(30, 'x') + " " + std::string(30, 'y') + " " + std::string(30, 'z'));
  notices.addNotice(TimeRecord{}, "短い");
  QListWidget& list = window.notices();
  const int longRow = list.visualItemRect(list.item(1)).height();
  const int shortRow = list.visualItemRect(list.item(0)).height();
  EXPECT_GE(longRow, 2 * shortRow);
  EXPECT_LE(list.visualItemRect(list.item(1)).width(), list.viewport()->width());
}

TEST_F(TrafficLogWindowTest, PastTheLimitTheOldestNoticeGoes) {
  for (int i = 0; i <= NoticeList::kNoticeLimit; ++i) notices.addNotice(TimeRecord{}, std::to_string(i));
  QListWidget& list = window.notices();
  ASSERT_EQ(list.count(), NoticeList::kNoticeLimit);
  EXPECT_TRUE(list.item(0)->text().endsWith(QString::number(NoticeList::kNoticeLimit)));
  EXPECT_TRUE(list.item(list.count() - 1)->text().endsWith(QStringLiteral(" 1")));
}

TEST_F(TrafficLogWindowTest, TheTrafficListsOwnLinesOnlyWhileShown) {
  // As a logged block stands: the blank entry first, the line above it.
  mainList.insertItem(0, QStringLiteral("\r\n"));
  mainList.insertItem(0, QStringLiteral("first"));
  EXPECT_EQ(window.traffic().model(), nullptr);
  window.open();
  ASSERT_EQ(window.traffic().model(), mainList.model());
  mainList.insertItem(0, QStringLiteral("second"));
  EXPECT_EQ(window.traffic().model()->index(0, 0).data().toString(), QStringLiteral("second"));
  EXPECT_EQ(window.traffic().model()->rowCount(), 3);
  // The blank entry is one blank row, and no row is higher than a line.
  QCoreApplication::processEvents();
  const QFontMetrics metrics(window.traffic().font());
  for (int row = 0; row < 3; ++row)
    EXPECT_LT(window.traffic().visualRect(window.traffic().model()->index(row, 0)).height(), 2 * metrics.height())
        << row;
  const auto* delegate = qobject_cast<const QStyledItemDelegate*>(window.traffic().itemDelegate());
  ASSERT_TRUE(delegate);
  EXPECT_EQ(delegate->displayText(QStringLiteral("\r\n"), QLocale()).trimmed(), QString());  // not an elided "…"

  const QRect frame = window.frameGeometry();
  window.close();
  EXPECT_EQ(window.traffic().model(), nullptr);
  mainList.clear();
  window.open();
  EXPECT_EQ(window.traffic().model()->rowCount(), 0);
  EXPECT_EQ(window.frameGeometry(), frame);  // where it was closed
}

}  // namespace
}  // namespace kelvora
