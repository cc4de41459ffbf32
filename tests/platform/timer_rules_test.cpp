// The desktop-timer rules the domain relies on, as one contract that the virtual
// timer of the tests and the Qt adapter both keep; then what only the adapter has
// to show.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/qt_timer.h"
#include "support/virtual_time.h"

namespace kelvora::test {

// Each bed makes timers and answers for them: how much of the countdown is left
// (-1 when it does not count), letting the countdown run down to a point, and
// delivering the tick that is due as the event loop does.
class VirtualBed {
 public:
  std::unique_ptr<Timer> make() { return time_.makeTimer(); }
  std::int64_t remainingMs(Timer& t) {
    const std::int64_t due = static_cast<VirtualTimer&>(t).nextDue();
    return due == std::numeric_limits<std::int64_t>::max() ? -1 : due - time_.steadyMs();
  }
  void runCountdownTo(Timer& t, std::int64_t ms) { time_.runFor(remainingMs(t) - ms); }
  // Runs virtual time to the timer's tick; while its handler runs (the timer does
  // not count then), for one interval.
  void deliverTick(Timer& t) {
    const std::int64_t left = remainingMs(t);
    time_.runFor(left >= 0 ? left : t.interval());
  }
  // Inside a handler: waits in the event loop for longer than the interval.
  void outlastThePeriod(Timer& t) { time_.runFor(2 * t.interval()); }
  // Runs what is due now, letting no time pass.
  void runWhatIsDue() { time_.runFor(0); }

 private:
  VirtualTime time_;
};

class QtBed {
 public:
  std::unique_ptr<Timer> make() { return std::make_unique<QtTimer>(); }
  std::int64_t remainingMs(Timer& t) {
    const int id = timerId(t);
    return id == 0 ? -1 : QAbstractEventDispatcher::instance()->remainingTime(id);
  }
  // A few ms of real time; the limit only guards against a hang.
  void runCountdownTo(Timer& t, std::int64_t ms) {
    for (int guard = 0; guard < 10000 && remainingMs(t) > ms; ++guard) {
      QTimer nap;
      nap.setSingleShot(true);
      nap.setTimerType(Qt::PreciseTimer);
      nap.start(1);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ASSERT_LE(remainingMs(t), ms);
  }
  void deliverTick(Timer& t) {
    QTimerEvent tick(timerId(t));
    QCoreApplication::sendEvent(&static_cast<QtTimer&>(t), &tick);
  }
  // The wait ends with the timer's own event. A loop over processEvents until a
  // flag set by that event would not end on Windows: its event dispatcher hands a
  // precise timer's tick (a posted event) out at the start of the next call, which
  // then waits on for a message that may never come.
  void outlastThePeriod(Timer& t) {
    QEventLoop wait;
    QTimer::singleShot(2 * t.interval(), Qt::PreciseTimer, &wait, &QEventLoop::quit);
    wait.exec();
  }
  void runWhatIsDue() { QCoreApplication::sendPostedEvents(); }

 private:
  static int timerId(Timer& t) {
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&static_cast<QtTimer&>(t));
    return timers.isEmpty() ? 0 : timers.first().timerId;
  }
};

namespace {

template <typename Bed>
class TimerRules : public ::testing::Test {
 protected:
  bool counting(Timer& t) { return bed_.remainingMs(t) >= 0; }
  Bed bed_;
};

using Beds = ::testing::Types<VirtualBed, QtBed>;
TYPED_TEST_SUITE(TimerRules, Beds);

TYPED_TEST(TimerRules, IntervalZeroOrBelowNeverCounts) {
  for (const int interval : {0, -5}) {
    auto t = this->bed_.make();
    t->setInterval(interval);
    t->setEnabled(true);
    EXPECT_TRUE(t->enabled());
    EXPECT_FALSE(this->counting(*t)) << interval;
    t->setInterval(1000);
    EXPECT_TRUE(this->counting(*t));
    t->setInterval(interval);
    EXPECT_FALSE(this->counting(*t)) << interval;
  }
}

TYPED_TEST(TimerRules, CountsOnlyWhileEnabledAndTicksWhenTheCountdownRunsOut) {
  auto t = this->bed_.make();
  int ticks = 0;
  t->setHandler([&] { ++ticks; });
  t->setInterval(1000);
  EXPECT_FALSE(this->counting(*t));
  t->setEnabled(true);
  EXPECT_TRUE(this->counting(*t));
  this->bed_.deliverTick(*t);
  EXPECT_EQ(ticks, 1);
  t->setEnabled(false);
  EXPECT_FALSE(this->counting(*t));
  t->setInterval(2000);
  EXPECT_FALSE(this->counting(*t));
  EXPECT_EQ(t->interval(), 2000);
}

TYPED_TEST(TimerRules, EnablingAgainKeepsTheCountdownANewIntervalRestartsIt) {
  auto t = this->bed_.make();
  t->setInterval(10000);
  t->setEnabled(true);
  this->bed_.runCountdownTo(*t, 9990);

  t->setEnabled(true);
  EXPECT_LE(this->bed_.remainingMs(*t), 9990);

  t->setInterval(10000);
  EXPECT_GT(this->bed_.remainingMs(*t), 9990);

  this->bed_.runCountdownTo(*t, 9990);
  t->setEnabled(false);
  t->setEnabled(true);
  EXPECT_GT(this->bed_.remainingMs(*t), 9990);
}

TYPED_TEST(TimerRules, TickDuringTheRunningHandlerIsDropped) {
  auto t = this->bed_.make();
  t->setInterval(1000);
  t->setEnabled(true);
  int entries = 0;
  int depth = 0;
  int deepest = 0;
  t->setHandler([&] {
    ++entries;
    deepest = std::max(deepest, ++depth);
    // The handler runs a loop of its own (a modal box) and its timer comes due meanwhile.
    if (entries == 1) this->bed_.deliverTick(*t);
    --depth;
  });
  this->bed_.deliverTick(*t);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(deepest, 1);
  this->bed_.deliverTick(*t);
  EXPECT_EQ(entries, 2);
}

// A handler that waits longer than its period (a status read at ComTime 1) gets
// the next tick right after it returns, not a period after the dropped one; the
// countdown then starts whole. One that disables its timer gets none.
TYPED_TEST(TimerRules, HandlerThatOutlastsItsPeriodGetsTheNextTickRightAfterIt) {
  for (const bool disables : {false, true}) {
    auto t = this->bed_.make();
    t->setInterval(5);
    t->setEnabled(true);
    int entries = 0;
    t->setHandler([&] {
      if (++entries > 1) return;
      this->bed_.outlastThePeriod(*t);
      if (disables) t->setEnabled(false);
    });
    this->bed_.deliverTick(*t);
    this->bed_.runWhatIsDue();
    EXPECT_EQ(entries, disables ? 1 : 2) << disables;
    EXPECT_EQ(this->counting(*t), !disables);
  }
}

// The tick a run that outlasted its period has due right after it comes to
// nothing once the timer is disabled or given a new period before it runs (the
// close stops the timers: no poll or sample line may follow).
TYPED_TEST(TimerRules, CatchUpTickGoesWithADisableOrANewPeriod) {
  for (const bool disable : {true, false}) {
    auto t = this->bed_.make();
    t->setInterval(5);
    t->setEnabled(true);
    int entries = 0;
    t->setHandler([&] {
      if (++entries == 1) this->bed_.outlastThePeriod(*t);
    });
    this->bed_.deliverTick(*t);
    ASSERT_EQ(entries, 1);
    if (disable) {
      t->setEnabled(false);
    } else {
      t->setInterval(10000);
    }
    this->bed_.runWhatIsDue();
    EXPECT_EQ(entries, 1) << disable;
    EXPECT_EQ(this->counting(*t), !disable);
    // A new period counts whole from here, a disabled timer not at all.
    EXPECT_EQ(this->bed_.remainingMs(*t) > 9000, !disable) << disable;
  }
}

// A handler that holds its tick (a status read it started completes later): no
// tick comes and the countdown stands still until the release; a release after
// the period gives the next tick right away, one within it counts the rest. A
// release inside the handler ends the tick with the handler, as if never held.
TYPED_TEST(TimerRules, HeldTickStandsTheTimerStillUntilItsRelease) {
  struct Case {
    const char* name;
    bool releaseInside;
    bool outlast;  // the held work outlasts the period
  };
  for (const Case& c :
       {Case{"inside", true, false}, Case{"afterThePeriod", false, true}, Case{"withinThePeriod", false, false}}) {
    auto t = this->bed_.make();
    t->setInterval(c.outlast ? 5 : 10000);
    t->setEnabled(true);
    int entries = 0;
    t->setHandler([&] {
      ++entries;
      t->holdTick();
      if (c.releaseInside) t->releaseTick();
    });
    this->bed_.deliverTick(*t);
    EXPECT_EQ(entries, 1) << c.name;
    EXPECT_EQ(this->counting(*t), c.releaseInside) << c.name;
    if (c.releaseInside) continue;
    if (c.outlast) this->bed_.outlastThePeriod(*t);
    EXPECT_EQ(entries, 1) << c.name;  // held: no tick came
    EXPECT_FALSE(this->counting(*t)) << c.name;
    t->releaseTick();
    this->bed_.runWhatIsDue();
    EXPECT_EQ(entries, c.outlast ? 2 : 1) << c.name;
    // The catch-up tick's run holds its tick again; a release within the period counts on.
    EXPECT_EQ(this->counting(*t), !c.outlast) << c.name;
    t->setEnabled(false);
  }
}

// Holding outside the handler does nothing.
TYPED_TEST(TimerRules, HoldOutsideTheHandlerDoesNothing) {
  auto t = this->bed_.make();
  int entries = 0;
  t->setHandler([&] { ++entries; });
  t->setInterval(1000);
  t->setEnabled(true);
  t->holdTick();
  this->bed_.deliverTick(*t);
  EXPECT_EQ(entries, 1);
  EXPECT_TRUE(this->counting(*t));
}

// --- The Qt adapter alone ----------------------------------------------------

TEST(QtTimerAlone, HandlerMayDestroyItsOwnTimer) {
  QtBed bed;
  auto* t = new QtTimer;
  t->setInterval(1000);
  t->setEnabled(true);
  bool ran = false;
  t->setHandler([&] {
    ran = true;
    delete t;
  });
  bed.deliverTick(*t);
  EXPECT_TRUE(ran);
}

// The countdown stands still while the handler runs, so the handler's waits are
// not woken for ticks that would be dropped. The tick after a handler that
// outlasted its period is posted, so the event loop gets a turn in between; one
// that returns within its period counts the rest of it.
TEST(QtTimerAlone, CountdownPausesForTheHandlerAndTheCatchUpTickIsPosted) {
  struct Case {
    int interval;
    bool outlast;              // the handler's run outlasts the period
    int entries;               // with the catch-up tick's run after one that outlasted
    std::int64_t leastLeftMs;  // of the countdown once the tick is over
  };
  QtBed bed;
  for (const Case& c : {Case{5, true, 2, 0}, Case{10000, false, 1, 9000}}) {
    QtTimer t;
    t.setInterval(c.interval);
    t.setEnabled(true);
    int entries = 0;
    bool countingInside = true;
    t.setHandler([&] {
      if (++entries > 1) return;
      countingInside = bed.remainingMs(t) >= 0;
      if (c.outlast) bed.outlastThePeriod(t);
    });
    bed.deliverTick(t);
    EXPECT_FALSE(countingInside);
    EXPECT_EQ(entries, 1);
    QCoreApplication::sendPostedEvents(&t);
    EXPECT_EQ(entries, c.entries) << c.interval;
    EXPECT_GE(bed.remainingMs(t), c.leastLeftMs) << c.interval;
  }
}

TEST(QtTimerAlone, TicksFromTheEventLoop) {
  QtTimer t;
  int ticks = 0;
  t.setHandler([&] { ++ticks; });
  t.setInterval(1);
  t.setEnabled(true);
  for (int guard = 0; guard < 10000 && ticks == 0; ++guard)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_GE(ticks, 1);
}

}  // namespace
}  // namespace kelvora::test
