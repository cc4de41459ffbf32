#include "platform/qt_timer.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

#include "qt_test_env.h"

namespace kelvora {
namespace {

// Looks at the timer through the event dispatcher, as Qt itself sees it.
class QtTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { test::qtApp(); }

  static QAbstractEventDispatcher* dispatcher() { return QAbstractEventDispatcher::instance(); }
  static bool counting(QtTimer& t) { return !dispatcher()->registeredTimers(&t).isEmpty(); }
  static int timerId(QtTimer& t) {
    const auto timers = dispatcher()->registeredTimers(&t);
    return timers.isEmpty() ? 0 : timers.first().timerId;
  }
  static int remainingMs(QtTimer& t) { return dispatcher()->remainingTime(timerId(t)); }
  // What the event loop does when the countdown runs out.
  static void deliverTick(QtTimer& t) {
    QTimerEvent tick(timerId(t));
    QCoreApplication::sendEvent(&t, &tick);
  }
  // Lets the countdown run until it shows at most `ms` left (a few ms of real
  // time; the limit only guards against a hang).
  static void runCountdownTo(QtTimer& t, int ms) {
    for (int guard = 0; guard < 10000 && remainingMs(t) > ms; ++guard) {
      QTimer nap;
      nap.setSingleShot(true);
      nap.setTimerType(Qt::PreciseTimer);
      nap.start(1);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ASSERT_LE(remainingMs(t), ms);
  }
};

TEST_F(QtTimerTest, IntervalZeroOrBelowNeverCounts) {
  for (const int interval : {0, -5}) {
    QtTimer t;
    t.setInterval(interval);
    t.setEnabled(true);
    EXPECT_TRUE(t.enabled());
    EXPECT_FALSE(counting(t)) << interval;
    t.setInterval(1000);
    EXPECT_TRUE(counting(t));
    t.setInterval(interval);
    EXPECT_FALSE(counting(t)) << interval;
  }
}

TEST_F(QtTimerTest, CountsOnlyWhileEnabled) {
  QtTimer t;
  t.setInterval(1000);
  EXPECT_FALSE(counting(t));
  t.setEnabled(true);
  EXPECT_TRUE(counting(t));
  t.setEnabled(false);
  EXPECT_FALSE(counting(t));
  t.setInterval(2000);
  EXPECT_FALSE(counting(t));
  EXPECT_EQ(t.interval(), 2000);
}

TEST_F(QtTimerTest, EnablingAgainKeepsTheCountdownANewIntervalRestartsIt) {
  QtTimer t;
  t.setInterval(10000);
  t.setEnabled(true);
  runCountdownTo(t, 9990);

  t.setEnabled(true);
  EXPECT_LE(remainingMs(t), 9990);

  t.setInterval(10000);
  EXPECT_GT(remainingMs(t), 9990);

  runCountdownTo(t, 9990);
  t.setEnabled(false);
  t.setEnabled(true);
  EXPECT_GT(remainingMs(t), 9990);
}

TEST_F(QtTimerTest, TickDuringTheRunningHandlerIsDropped) {
  QtTimer t;
  t.setInterval(1000);
  t.setEnabled(true);
  int entries = 0;
  int depth = 0;
  int deepest = 0;
  t.setHandler([&] {
    ++entries;
    deepest = std::max(deepest, ++depth);
    // The handler pumps events and its timer comes due meanwhile.
    if (entries == 1) deliverTick(t);
    --depth;
  });
  deliverTick(t);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(deepest, 1);
  deliverTick(t);
  EXPECT_EQ(entries, 2);
}

// A handler that waits longer than its period (a status read at ComTime 1) gets
// the next tick as soon as it returns, ahead of the events already waiting; one
// that returns within its period keeps counting the rest of it. The countdown
// stands still while the handler runs, so the waits are not woken for ticks that
// would be dropped.
TEST_F(QtTimerTest, HandlerThatOutlastsItsPeriodGetsTheNextTickAtOnce) {
  struct Case {
    int interval;
    bool outlasts;
    bool disables;
  };
  for (const Case& c : {Case{5, true, false}, Case{10000, false, false}, Case{5, true, true}}) {
    QtTimer t;
    t.setInterval(c.interval);
    t.setEnabled(true);
    int entries = 0;
    bool countingInside = true;
    t.setHandler([&] {
      if (++entries > 1) return;
      countingInside = counting(t);
      if (c.outlasts) {
        bool done = false;
        QTimer::singleShot(4 * c.interval, Qt::PreciseTimer, [&] { done = true; });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      }
      if (c.disables) t.setEnabled(false);
    });
    deliverTick(t);
    EXPECT_FALSE(countingInside);
    QCoreApplication::sendPostedEvents(&t);
    EXPECT_EQ(entries, c.outlasts && !c.disables ? 2 : 1) << c.interval;
    EXPECT_EQ(counting(t), !c.disables);
    if (!c.outlasts) EXPECT_GT(remainingMs(t), c.interval - 1000);
  }
}

TEST_F(QtTimerTest, HandlerMayDestroyItsOwnTimer) {
  auto* t = new QtTimer;
  t->setInterval(1000);
  t->setEnabled(true);
  bool ran = false;
  t->setHandler([&] {
    ran = true;
    delete t;
  });
  deliverTick(*t);
  EXPECT_TRUE(ran);
}

TEST_F(QtTimerTest, TicksFromTheEventLoop) {
  QtTimer t;
  int ticks = 0;
  t.setHandler([&] { ++ticks; });
  t.setInterval(1);
  t.setEnabled(true);
  for (int guard = 0; guard < 10000 && ticks == 0; ++guard) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_GE(ticks, 1);
}

}  // namespace
}  // namespace kelvora
