#include "platform/qt_clock.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace kelvora {
namespace {

TEST(QtClockTest, EveryInstanceCountsOnTheSameSteadyClock) {
  // The transaction and the pump may hold different instances; a deadline taken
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

}  // namespace
}  // namespace kelvora
