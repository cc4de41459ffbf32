/*
 * Raises real signals in the test process and checks that CloseSignals hands each to its callback
 * from the Qt event loop, then restores the earlier handler when destroyed.
 */
#include "platform/close_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <vector>

namespace kelvora {
namespace {

TEST(CloseSignalsTest, EachEndOfSessionSignalBecomesOneCloseOnTheLoop) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    std::vector<int> closes;
    CloseSignals watcher([&](int s) { closes.push_back(s); });
    ASSERT_TRUE(watcher.installed());
    ::raise(sig);
    // raise returns only after the handler has run, so a callback made inside it would already
    // show here.
    EXPECT_TRUE(closes.empty()) << "must not run inside the signal handler";
    for (int guard = 0; guard < 100 && closes.empty(); ++guard)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(closes, std::vector<int>{sig});
  }
}

TEST(CloseSignalsTest, PreviousHandlersComeBack) {
  struct sigaction before {};
  ::sigaction(SIGTERM, nullptr, &before);
  {
    CloseSignals watcher([](int) {});
    struct sigaction during {};
    ::sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    // While the first watcher lives, a second one installs nothing and reports so.
    CloseSignals second([](int) {});
    EXPECT_FALSE(second.installed());
  }
  struct sigaction after {};
  ::sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace kelvora
