#include "platform/qt_timer.h"

#include <QPointer>
#include <QTimerEvent>

namespace kelvora {

void QtTimer::restartCountdown() {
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
  }
}

void QtTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() != ticker_.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  if (running_ || !handler_) return;
  // The handler may close the window that owns this timer.
  const QPointer<QtTimer> self(this);
  running_ = true;
  handler_();
  if (self) running_ = false;
}

}  // namespace kelvora
