#include "ui/traffic_log_window.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QVBoxLayout>

#include "chart/gothic_font.h"
#include "ui/measured_once_delegate.h"
#include "ui/window_style.h"

namespace kelvora {

TrafficLogWindow::TrafficLogWindow(QAbstractItemModel& traffic, QWidget* owner)
    : QWidget(owner, Qt::Window), trafficModel_(traffic) {
  setWindowTitle(QStringLiteral("通信ログ"));
  setFont(gothicFont(9, false));
  notices_ = new QListWidget(this);
  // A long notice (a box's text with a path) wraps to the window's width, read
  // whole without scrolling; alternate rows tell the notices apart.
  notices_->setWordWrap(true);
  notices_->setResizeMode(QListView::Adjust);
  notices_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  notices_->setAlternatingRowColors(true);
  notices_->setSelectionMode(QAbstractItemView::NoSelection);
  traffic_ = new QListView(this);
  // As lstComData shows its lines: the same font, rows measured once.
  traffic_->setFont(fixedGothicFont(9));
  traffic_->setUniformItemSizes(true);
  traffic_->setItemDelegate(new MeasuredOnceDelegate(traffic_));
  traffic_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("お知らせ（新しい順）"), this));
  layout->addWidget(notices_, 1);
  layout->addWidget(new QLabel(QStringLiteral("通信データ（新しい順）"), this));
  layout->addWidget(traffic_, 3);
  resize(760, 560);
}

void TrafficLogWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  showTraffic(&trafficModel_);
}

void TrafficLogWindow::hideEvent(QHideEvent* event) {
  place_.hidden();
  showTraffic(nullptr);
  QWidget::hideEvent(event);
}

void TrafficLogWindow::showTraffic(QAbstractItemModel* model) {
  if (traffic_->model() == model) return;
  // Each model given makes the view a selection model of its own; the one it
  // had is left to its owner.
  QItemSelectionModel* before = traffic_->selectionModel();
  traffic_->setModel(model);
  delete before;
}

}  // namespace kelvora
