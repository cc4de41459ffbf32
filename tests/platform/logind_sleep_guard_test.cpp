// The sleep guard of a Linux desktop against a stand-in for logind on a private
// bus: which lock it asks for, how long it holds its descriptor, and a bus on
// which nobody answers.
#include "platform/logind_sleep_guard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusMessage>
#include <memory>
#include <vector>

#include "logind_stand_in.h"
#include "private_bus.h"
#include "support/case_names.h"
#include "support/scratch_folder.h"

namespace kelvora {
namespace {

constexpr int kHangGuardMs = 10000;

// The writer of the pipe is gone: its read end reads end-of-file, at once or
// once the writer closes within the guard.
bool writerClosed(int readEnd, int guardMs) {
  pollfd fd{readEnd, POLLIN, 0};
  if (::poll(&fd, 1, guardMs) <= 0) return false;
  char byte = 0;
  return ::read(readEnd, &byte, 1) == 0;
}

class LogindSleepGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.installed()) GTEST_SKIP() << "dbus-daemon is not installed (package dbus, scripts/setup-deps)";
    ASSERT_EQ(bus_.problem(), "");
  }

  // A round trip to the stand-in after which it holds no copy of a lock it gave.
  void settle() {
    const QDBusMessage reply =
        client_.call(QDBusMessage::createMethodCall(
                         QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Settle")),
                     QDBus::Block, kHangGuardMs);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }

  test::PrivateBus bus_{test::freshTestFolder("platform")};
  QDBusConnection client_ = bus_.connect();
};

struct HoldCase {
  const char* name;
  std::vector<bool> steps;  // the values given to setHeld, in order
  std::vector<bool> open;   // per lock taken: whether it stands at the end
  bool guardGoes;           // the guard is destroyed after the steps
  friend void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }
};

class LogindLockTest : public LogindSleepGuardTest, public ::testing::WithParamInterface<HoldCase> {};

// Every lock asks for sleep and idle to be blocked in Kelvora's name; a lock
// stands exactly while the guard is held, and a value given again changes nothing.
TEST_P(LogindLockTest, HoldsOneLockWhileHeldAndClosesItOnRelease) {
  const HoldCase& c = GetParam();
  test::LogindStandIn logind(bus_.connect());
  ASSERT_TRUE(logind.registered());
  auto guard = std::make_unique<LogindSleepGuard>(bus_.connect());
  for (const bool held : c.steps) EXPECT_EQ(guard->setHeld(held), std::nullopt) << held;
  if (c.guardGoes) guard.reset();
  settle();

  const std::vector<test::InhibitCall> calls = logind.calls();
  ASSERT_EQ(calls.size(), c.open.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].what, QStringLiteral("sleep:idle"));
    EXPECT_EQ(calls[i].who, QStringLiteral("Kelvora"));
    EXPECT_EQ(calls[i].why, QStringLiteral("放電試験中"));
    EXPECT_EQ(calls[i].mode, QStringLiteral("block"));
    if (c.open[i])
      EXPECT_FALSE(writerClosed(calls[i].lockEnd, 0)) << "lock " << i << " was let go";
    else
      EXPECT_TRUE(writerClosed(calls[i].lockEnd, kHangGuardMs)) << "lock " << i << " still stands";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Holds, LogindLockTest,
    ::testing::Values(HoldCase{"held", {true}, {true}, false}, HoldCase{"held twice", {true, true}, {true}, false},
                      HoldCase{"released", {true, false}, {false}, false},
                      HoldCase{"released twice", {true, false, false}, {false}, false},
                      HoldCase{"held again after release", {true, false, true}, {false, true}, false},
                      HoldCase{"released without a hold", {false}, {}, false},
                      HoldCase{"guard gone while held", {true}, {false}, true}),
    test::RowName());

struct AbsentCase {
  const char* name;
  bool busRuns;  // a bus without logind on it, or no bus at all
  friend void PrintTo(const AbsentCase& c, std::ostream* os) { *os << c.name; }
};

class LogindAbsentTest : public LogindSleepGuardTest, public ::testing::WithParamInterface<AbsentCase> {};

// Without logind the guard says so once per attempt and the caller goes on.
TEST_P(LogindAbsentTest, SaysOncePerAttemptThatNoLockCouldBeTaken) {
  const QString absent = QStringLiteral("kelvora-test-no-bus");
  QDBusConnection connection =
      GetParam().busRuns ? bus_.connect()
                         : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), absent);
  {
    LogindSleepGuard guard(connection);
    const std::optional<std::string> message = guard.setHeld(true);
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("スリープ防止を設定できません"), std::string::npos) << *message;
    EXPECT_EQ(message->find('\n'), std::string::npos) << *message;
    EXPECT_EQ(guard.setHeld(true), std::nullopt);
    EXPECT_EQ(guard.setHeld(false), std::nullopt);
    EXPECT_TRUE(guard.setHeld(true).has_value());
  }
  QDBusConnection::disconnectFromBus(absent);
}

INSTANTIATE_TEST_SUITE_P(Buses, LogindAbsentTest,
                         ::testing::Values(AbsentCase{"bus without logind", true}, AbsentCase{"no bus", false}),
                         test::RowName());

}  // namespace
}  // namespace kelvora
