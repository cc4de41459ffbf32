#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace kelvora::test {

// Turns the Qt event loop until `done` holds, sleeping while nothing happens;
// false after guardMs, a limit that only guards against a hang.
inline bool qtRunUntil(const std::function<bool()>& done, int guardMs = 10000) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    const qint64 left = guardMs - elapsed.elapsed();
    if (left <= 0) return false;
    // Whatever makes `done` hold is an event; after each the loop returns here.
    // This timer only ends the sleep at the guard.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(static_cast<int>(left));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace kelvora::test
