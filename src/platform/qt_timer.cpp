#include "platform/qt_timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimerEvent>
#include <qpa/qwindowsysteminterface.h>

namespace kelvora {
namespace {

const QEvent::Type kCatchUpEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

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
  // Operator input that waits in the window system's queue goes first: the
  // event loop turns once with the countdown running, and the input's handlers
  // (and any question they ask) run with the timer ticking.
  if (QWindowSystemInterface::windowSystemEventsQueued() > 0) {
    restartCountdown();
    return;
  }
  tick();
}

// Each period counts from the tick that starts it. The countdown stands still
// while the handler runs, and while the work it started is held (Qt would only
// hold those ticks back, waking the loop for each); afterwards it counts what
// is left of the period. A run that outlasted its period (a status read at
// ComTime 1) has the next tick due at once: it is posted, so the event loop has
// its turn in between and the handler never keeps the loop to itself, and it
// gives way to operator input that waits. A countdown restarted or stopped
// during the run keeps what was done to it.
void QtTimer::tick() {
  if (running_ || !handler_) return;
  catchUpPending_ = false;
  ticker_.stop();
  runStarts_ = ++countdownStarts_;
  // The handler may close the window that owns this timer.
  const QPointer<QtTimer> self(this);
  ran_.start();
  running_ = true;
  inHandler_ = true;
  handler_();
  if (!self) return;
  inHandler_ = false;
  if (!held_) runEnded();
}

void QtTimer::holdTick() {
  if (inHandler_) held_ = true;
}

void QtTimer::releaseTick() {
  if (!held_) return;
  held_ = false;
  if (!inHandler_) runEnded();
}

void QtTimer::runEnded() {
  running_ = false;
  if (!enabled_ || interval_ <= 0 || runStarts_ != countdownStarts_) return;
  const qint64 left = interval_ - ran_.elapsed();
  if (left > 0) {
    ticker_.start(static_cast<int>(left), Qt::PreciseTimer, this);
    return;
  }
  catchUpPending_ = true;
  QCoreApplication::postEvent(this, new QEvent(kCatchUpEvent));
}

}  // namespace kelvora
