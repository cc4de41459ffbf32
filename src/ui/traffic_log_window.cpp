#include "ui/traffic_log_window.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QVBoxLayout>

#include "chart/gothic_font.h"
#include "ui/measured_once_delegate.h"
#include "ui/window_style.h"

namespace kelvora {

namespace {
// The first `count` lines of the traffic list, top down.
QStringList linesOf(const QAbstractItemModel& model, int count) {
  QStringList lines;
  lines.reserve(count);
  for (int row = 0; row < count; ++row) lines << model.index(row, 0).data().toString();
  return lines;
}
}  // namespace

TrafficLogWindow::TrafficLogWindow(QAbstractItemModel& traffic, QWidget* owner)
    : QWidget(owner, Qt::Window), source_(traffic) {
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
  traffic_ = new QListWidget(this);
  // As lstComData shows its lines: the same font, rows measured once.
  traffic_->setFont(fixedGothicFont(9));
  traffic_->setUniformItemSizes(true);
  traffic_->setItemDelegate(new MeasuredOnceDelegate(traffic_));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("お知らせ（新しい順）"), this));
  layout->addWidget(notices_, 1);
  layout->addWidget(new QLabel(QStringLiteral("通信データ（新しい順）"), this));
  layout->addWidget(traffic_, 3);
  resize(760, 560);

  timer_.setInterval(kRefreshMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { refresh(); });
}

void TrafficLogWindow::refresh() {
  if (whole_) {
    traffic_->clear();
    traffic_->addItems(linesOf(source_, source_.rowCount()));
  } else if (added_ > 0) {
    traffic_->insertItems(0, linesOf(source_, added_));
  }
  whole_ = false;
  added_ = 0;
}

void TrafficLogWindow::watchTraffic(bool watch) {
  for (QMetaObject::Connection& c : watches_) QObject::disconnect(c);
  if (!watch) return;
  // The traffic list takes each line at its top and is otherwise only cleared.
  watches_ = {QObject::connect(&source_, &QAbstractItemModel::rowsInserted, this,
                               [this](const QModelIndex&, int first, int last) {
                                 if (first == 0)
                                   added_ += last - first + 1;
                                 else
                                   whole_ = true;
                               }),
              QObject::connect(&source_, &QAbstractItemModel::rowsRemoved, this, [this] { whole_ = true; }),
              QObject::connect(&source_, &QAbstractItemModel::modelReset, this, [this] { whole_ = true; })};
}

void TrafficLogWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (timer_.isActive()) return;
  watchTraffic(true);
  whole_ = true;
  refresh();
  timer_.start();
}

void TrafficLogWindow::hideEvent(QHideEvent* event) {
  place_.hidden();
  timer_.stop();
  watchTraffic(false);
  traffic_->clear();
  QWidget::hideEvent(event);
}

}  // namespace kelvora
