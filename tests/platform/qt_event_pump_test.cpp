#include "platform/qt_event_pump.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <thread>

#include "support/loadsim_rig.h"
#include "platform/qt_clock.h"
#include "support/posted_input.h"

namespace kelvora {
namespace {

using EventPumpTest = test::LoadSimRig;

TEST_F(EventPumpTest, PendingEventRunsAndEndsTheWaitLongBeforeTheDeadline) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  const std::int64_t deadline = clock_.steadyMs() + 60000;
  for (int guard = 0; guard < 100 && !ran; ++guard) pump_.pumpOnce(deadline);
  EXPECT_TRUE(ran);
  EXPECT_LT(clock_.steadyMs(), deadline);
}

TEST_F(EventPumpTest, PastDeadlineStillRunsWhatIsPending) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  for (int guard = 0; guard < 100 && !ran; ++guard) pump_.pumpOnce(clock_.steadyMs() - 1);
  EXPECT_TRUE(ran);
}

TEST_F(EventPumpTest, SerialBytesWakeTheSleepingPump) {
  // The reply comes 100 ms after the request: a pump that spun instead of
  // sleeping would be called many thousands of times meanwhile.
  startLoads({"--load", "1,delay=100"});
  ASSERT_TRUE(link_.open());
  ASSERT_TRUE(link_.write(frame(1, 0x91)));
  const std::int64_t deadline = clock_.steadyMs() + test::LoadSimProcess::kHangGuardMs;
  int calls = 0;
  while (link_.bytesWaiting() < 26 && clock_.steadyMs() < deadline) {
    pump_.pumpOnce(deadline);
    ++calls;
  }
  EXPECT_EQ(link_.bytesWaiting(), 26u);
  EXPECT_LT(calls, 50);
}

// A click that arrives while a wait pumps runs only once the event loop turns
// outside the wait; the timers of the wait go on meanwhile.
TEST_F(EventPumpTest, UserInputWaitsForTheEventLoopOutsideTheWait) {
  QWidget window;
  window.resize(200, 100);
  auto* button = new QPushButton(QStringLiteral("終了"), &window);
  button->setGeometry(10, 10, 100, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(5);

  test::postClick(*button);
  const std::int64_t deadline = clock_.steadyMs() + 200;
  while (clock_.steadyMs() < deadline) pump_.pumpOnce(deadline);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(ticks, 0);
  pump_.endWait();

  EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, test::LoadSimProcess::kHangGuardMs));
}

TEST_F(EventPumpTest, ThreadWithoutEventLoopSleepsToTheDeadline) {
  std::int64_t before = 0;
  std::int64_t after = 0;
  std::int64_t deadline = 0;
  std::thread worker([&] {
    QtClock clock;
    QtEventPump pump(clock);
    before = clock.steadyMs();
    deadline = before + 20;
    pump.pumpOnce(deadline);
    after = clock.steadyMs();
  });
  worker.join();
  EXPECT_GE(after, deadline);
}

}  // namespace
}  // namespace kelvora
