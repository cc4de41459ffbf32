#include "platform/qt_event_pump.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace kelvora {

void QtEventPump::pumpOnce(std::int64_t deadlineMs) {
  const std::int64_t remaining = deadlineMs - clock_.steadyMs();
  QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
  if (dispatcher == nullptr) {
    // No event loop on this thread, so no event can arrive: only the deadline can
    // end the wait, and returning early would make the caller spin.
    if (remaining > 0) std::this_thread::sleep_for(std::chrono::milliseconds(remaining));
    return;
  }
  // User input stays queued until the event loop turns outside the wait, so no
  // operator's handler (and no question box it opens) runs inside it.
  const QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
  if (remaining <= 0) {
    dispatcher->processEvents(flags);
    return;
  }
  // The dispatcher blocks until some event source is ready; this timer is the
  // source that ends the sleep at the deadline. It lives on this frame, so a
  // nested pump inside a handler keeps its own deadline and leaves ours alone.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(static_cast<int>(std::min<std::int64_t>(remaining, std::numeric_limits<int>::max())));
  dispatcher->processEvents(flags | QEventLoop::WaitForMoreEvents);
}

void QtEventPump::endWait() {
  // The event loop would otherwise leave the held input queued until the next
  // window-system event (a mouse move, say) woke it.
  if (QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher()) dispatcher->wakeUp();
}

}  // namespace kelvora
