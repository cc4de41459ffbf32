#include "platform/qt_timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimerEvent>

namespace kelvora {
namespace {

const QEvent::Type kCatchUpEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

QtTimer::QtTimer(QObject* parent) : QObject(parent) {
  if (const QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
    connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ++loopWaits_; });
}

void QtTimer::restartCountdown() {
  catchUpPending_ = false;
  ++countdownStarts_;
  if (interval_ > 0) {
    ticker_.start(interval_, Qt::PreciseTimer, this);
  } else {
    ticker_.stop();
  }
}

void QtTimer::setInterval(std::int32_t ms) {
  interval_ = ms;
  if (enabled_) restartCountdown();
}

void QtTimer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    restartCountdown();
  } else {
    ticker_.stop();
    catchUpPending_ = false;
  }
}

void QtTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() != ticker_.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  tick();
}

void QtTimer::customEvent(QEvent* event) {
  if (event->type() != kCatchUpEvent) {
    QObject::customEvent(event);
    return;
  }
  if (!catchUpPending_) return;  // disabled, restarted or ticked meanwhile
  tick();
}

// Each period counts from the tick that starts it. The countdown stands still
// while the handler runs (Qt would only hold those ticks back, waking the loop
// for each) and afterwards counts what is left of the period. A handler that
// outlasted its period has the next tick due at once. When the handler waited
// in the event loop, the loop has had its turn and the next tick follows
// directly; the events that came meanwhile run in its wait. Otherwise it is
// posted ahead of the events waiting in the loop. A countdown the handler
// restarted or stopped keeps what the handler did.
void QtTimer::tick() {
  if (running_ || !handler_) return;
  catchUpPending_ = false;
  ticker_.stop();
  // The handler may close the window that owns this timer.
  const QPointer<QtTimer> self(this);
  for (;;) {
    const std::uint64_t starts = ++countdownStarts_;
    const std::uint64_t waitsBefore = loopWaits_;
    QElapsedTimer ran;
    ran.start();
    running_ = true;
    handler_();
    if (!self) return;
    running_ = false;
    if (!enabled_ || interval_ <= 0 || starts != countdownStarts_) return;
    const qint64 left = interval_ - ran.elapsed();
    if (left > 0) {
      ticker_.start(static_cast<int>(left), Qt::PreciseTimer, this);
      return;
    }
    if (loopWaits_ == waitsBefore) break;
  }
  catchUpPending_ = true;
  QCoreApplication::postEvent(this, new QEvent(kCatchUpEvent), Qt::HighEventPriority);
}

}  // namespace kelvora
