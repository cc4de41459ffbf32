// The 通信ログ window on its own: the notices a row each, newest first, and the
// traffic list's own lines, shown only while the window is.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QListView>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A logged block as DeviceLink puts it at the list's top: blank, line, header.
void logBlock(QListWidget& list, const QString& line) {
  for (const QString& entry : {QStringLiteral("\r\n"), line, QStringLiteral("Time\t\tcmd")}) list.insertItem(0, entry);
}

std::vector<QString> linesOf(const QListWidget& list) {
  std::vector<QString> lines;
  for (int row = 0; row < list.count(); ++row) lines.push_back(list.item(row)->text());
  return lines;
}

TEST_F(TrafficLogWindowTest, TheTrafficListsLinesWhileShownBroughtUpToDateInOneStep) {
  logBlock(mainList, QStringLiteral("first"));
  EXPECT_EQ(window.traffic().count(), 0);
  window.open();
  EXPECT_EQ(linesOf(window.traffic()), linesOf(mainList));

  // Lines logged meanwhile go on at the top, all at once.
  logBlock(mainList, QStringLiteral("second"));
  logBlock(mainList, QStringLiteral("third"));
  EXPECT_EQ(window.traffic().count(), 3);
  window.refresh();
  EXPECT_EQ(linesOf(window.traffic()), linesOf(mainList));
  // A list cleared at its limit and logged on: copied again whole.
  mainList.clear();
  logBlock(mainList, QStringLiteral("fourth"));
  window.refresh();
  EXPECT_EQ(linesOf(window.traffic()), linesOf(mainList));

  // The blank entry is one blank row, and no row is higher than a line.
  QCoreApplication::processEvents();
  const QFontMetrics metrics(window.traffic().font());
  for (int row = 0; row < window.traffic().count(); ++row)
    EXPECT_LT(window.traffic().visualItemRect(window.traffic().item(row)).height(), 2 * metrics.height()) << row;
  const auto* delegate = qobject_cast<const QStyledItemDelegate*>(window.traffic().itemDelegate());
  ASSERT_TRUE(delegate);
  EXPECT_EQ(delegate->displayText(QStringLiteral("\r\n"), QLocale()).trimmed(), QString());  // not an elided "…"

  // Hidden, it holds no copy; opened again, it is up to date at once.
  const QRect frame = window.frameGeometry();
  window.close();
  EXPECT_EQ(window.traffic().count(), 0);
  logBlock(mainList, QStringLiteral("fifth"));
  window.open();
  EXPECT_EQ(linesOf(window.traffic()), linesOf(mainList));
  EXPECT_EQ(window.frameGeometry(), frame);  // where it was closed
}

}  // namespace
}  // namespace kelvora
