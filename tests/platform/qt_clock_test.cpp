#include "platform/qt_clock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <ctime>
#include <string>

namespace kelvora {
namespace {

TEST(QtClockTest, EveryInstanceCountsOnTheSameSteadyClock) {
  // Different parts may hold different instances; a deadline taken
  // from one must mean the same moment on the other.
  const QtClock a;
  const std::int64_t first = a.steadyMs();
  const QtClock b;
  const std::int64_t second = b.steadyMs();
  EXPECT_GE(second, first);
  EXPECT_LT(second - first, 1000);
}

TEST(QtClockTest, RecordsCountWeekdaysFromSunday) {
  const QtClock clock;
  const TimeRecord utc = clock.utcNow();
  const QDate date(utc.year, utc.month, utc.day);
  ASSERT_TRUE(date.isValid());
  EXPECT_EQ(utc.dayOfWeek, date.dayOfWeek() == Qt::Sunday ? 0 : date.dayOfWeek());
  EXPECT_GE(utc.millisecond, 0);
  EXPECT_LT(utc.millisecond, 1000);
}

// A zone with summer time, given as a rule so no zone files are needed: CET,
// CEST from the last Sunday of March at 02:00 to the last Sunday of October at
// 03:00 local time.
class SummerTimeZone : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // Windows takes the zone from the system's settings; a TZ rule would reach
    // only the C runtime (which reads it with the US summer-time dates), not the
    // system's own clock calls, so the two would disagree.
    GTEST_SKIP() << "the zone on Windows is the system's; TZ cannot give a process one of its own";
#endif
    saved_ = qgetenv("TZ");
    hadZone_ = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
  }
  void TearDown() override {
    if (hadZone_)
      qputenv("TZ", saved_);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray saved_;
  bool hadZone_ = false;
};

std::int64_t utcMs(int month, int day, int hour, int minute, int second, int ms) {
  return QDateTime(QDate(2026, month, day), QTime(hour, minute, second, ms), Qt::UTC).toMSecsSinceEpoch();
}

TEST_F(SummerTimeZone, LocalTimeFollowsTheOffsetAcrossItsChanges) {
  // In the order a clock reads them, then back across a change: each second
  // gets its own offset, also right after an instant in the same second.
  const struct {
    std::int64_t utc;
    int month, day, hour, minute, second, ms;
  } cases[] = {
      {utcMs(3, 29, 0, 59, 59, 0), 3, 29, 1, 59, 59, 0},       {utcMs(3, 29, 0, 59, 59, 999), 3, 29, 1, 59, 59, 999},
      {utcMs(3, 29, 1, 0, 0, 0), 3, 29, 3, 0, 0, 0},           {utcMs(3, 29, 1, 0, 0, 500), 3, 29, 3, 0, 0, 500},
      {utcMs(10, 25, 0, 59, 59, 999), 10, 25, 2, 59, 59, 999}, {utcMs(10, 25, 1, 0, 0, 0), 10, 25, 2, 0, 0, 0},
      {utcMs(12, 31, 23, 0, 0, 1), 1, 1, 0, 0, 0, 1},          {utcMs(3, 29, 0, 59, 59, 999), 3, 29, 1, 59, 59, 999},
  };
  const QtClock clock;
  for (const auto& c : cases) {
    const TimeRecord local = clock.localAt(c.utc);
    const std::string at = QDateTime::fromMSecsSinceEpoch(c.utc, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(local.month, c.month) << at;
    EXPECT_EQ(local.day, c.day) << at;
    EXPECT_EQ(local.hour, c.hour) << at;
    EXPECT_EQ(local.minute, c.minute) << at;
    EXPECT_EQ(local.second, c.second) << at;
    EXPECT_EQ(local.millisecond, c.ms) << at;
  }
}

TEST_F(SummerTimeZone, LocalNowIsTheWallClock) {
  const QtClock clock;
  const QDateTime before = QDateTime::currentDateTime();
  const TimeRecord now = clock.localNow();
  const QDateTime after = QDateTime::currentDateTime();
  const QDateTime read(QDate(now.year, now.month, now.day), QTime(now.hour, now.minute, now.second, now.millisecond));
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
}

}  // namespace
}  // namespace kelvora
