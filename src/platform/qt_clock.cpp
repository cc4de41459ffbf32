#include "platform/qt_clock.h"

#include <QDateTime>
#include <chrono>

namespace kelvora {
namespace {

TimeRecord toRecord(const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  TimeRecord r;
  r.year = d.year();
  r.month = d.month();
  r.dayOfWeek = d.dayOfWeek() % 7;  // Qt counts Monday 1 .. Sunday 7
  r.day = d.day();
  r.hour = t.hour();
  r.minute = t.minute();
  r.second = t.second();
  r.millisecond = t.msec();
  return r;
}

}  // namespace

TimeRecord QtClock::utcNow() const { return toRecord(QDateTime::currentDateTimeUtc()); }

TimeRecord QtClock::localNow() const { return toRecord(QDateTime::currentDateTime()); }

std::int64_t QtClock::steadyMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kelvora
