// The 通信ログ window on its own: the notices a row each, newest first, and the
// traffic list's own lines, shown only while the window is.
#include <QListView>
#include <QListWidget>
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

TEST_F(TrafficLogWindowTest, PastTheLimitTheOldestNoticeGoes) {
  for (int i = 0; i <= NoticeList::kNoticeLimit; ++i) notices.addNotice(TimeRecord{}, std::to_string(i));
  QListWidget& list = window.notices();
  ASSERT_EQ(list.count(), NoticeList::kNoticeLimit);
  EXPECT_TRUE(list.item(0)->text().endsWith(QString::number(NoticeList::kNoticeLimit)));
  EXPECT_TRUE(list.item(list.count() - 1)->text().endsWith(QStringLiteral(" 1")));
}

TEST_F(TrafficLogWindowTest, TheTrafficListsOwnLinesOnlyWhileShown) {
  mainList.insertItem(0, QStringLiteral("first"));
  EXPECT_EQ(window.traffic().model(), nullptr);
  window.open();
  ASSERT_EQ(window.traffic().model(), mainList.model());
  mainList.insertItem(0, QStringLiteral("second"));
  EXPECT_EQ(window.traffic().model()->index(0, 0).data().toString(), QStringLiteral("second"));
  EXPECT_EQ(window.traffic().model()->rowCount(), 2);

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
