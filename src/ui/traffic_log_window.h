#pragma once
#include <QMetaObject>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

#include "ui/kept_place.h"

class QAbstractItemModel;
class QListWidget;

namespace kelvora {

// "通信ログ" (表示 > 通信ログ): a window of its own, never modal, owned by the main
// window: the operator notices at the top, newest first, and below them the
// traffic list's lines as lstComData holds them. It opens beside its owner and
// again where it was.
// The traffic lines are a copy brought up to date every kRefreshMs while the
// window is shown, the lines logged meanwhile in one step: a list that lays out
// and draws again for every logged line costs a busy line a tenth of a core. A
// hidden window holds no copy and does nothing for a logged line.
class TrafficLogWindow : public QWidget {
 public:
  TrafficLogWindow(QAbstractItemModel& traffic, QWidget* owner);

  void open() { place_.open(); }
  std::optional<QRect> place() const { return place_.place(); }
  void setPlace(const QRect& place) { place_.setPlace(place); }

  // The notices, for NoticeList.
  QListWidget& notices() { return *notices_; }
  // The traffic lines; empty while the window is hidden.
  QListWidget& traffic() { return *traffic_; }
  // Brings the traffic lines up to lstComData's: the lines it took at its top
  // since the last time go on at the top, all of them again after it was
  // cleared. Runs every kRefreshMs while the window is shown.
  void refresh();

  static constexpr int kRefreshMs = 500;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void watchTraffic(bool watch);

  QAbstractItemModel& source_;
  QListWidget* notices_;
  QListWidget* traffic_;
  QTimer timer_;
  std::array<QMetaObject::Connection, 3> watches_;
  int added_ = 0;      // lines lstComData took at its top since the last refresh
  bool whole_ = true;  // anything else changed it: copy it whole
  KeptPlace place_{*this};
};

}  // namespace kelvora
