#pragma once
#include <QRect>
#include <QWidget>

#include <optional>

#include "ui/kept_place.h"

class QAbstractItemModel;
class QListView;
class QListWidget;

namespace kelvora {

// "通信ログ" (表示 > 通信ログ): a window of its own, never modal, owned by the main
// window: the operator notices at the top, newest first, and below them the
// traffic list as lstComData holds it. The traffic view shows lstComData's own
// model, attached only while the window is shown, so that a hidden window does
// nothing for a frame logged. It opens beside its owner and again where it was.
class TrafficLogWindow : public QWidget {
 public:
  TrafficLogWindow(QAbstractItemModel& traffic, QWidget* owner);

  void open() { place_.open(); }
  std::optional<QRect> place() const { return place_.place(); }
  void setPlace(const QRect& place) { place_.setPlace(place); }

  // The notices, for NoticeList.
  QListWidget& notices() { return *notices_; }
  // The traffic lines; without a model while the window is hidden.
  QListView& traffic() { return *traffic_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void showTraffic(QAbstractItemModel* model);

  QAbstractItemModel& trafficModel_;
  QListWidget* notices_;
  QListView* traffic_;
  KeptPlace place_{*this};
};

}  // namespace kelvora
