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

TimeRecord QtClock::localNow() const { return localAt(QDateTime::currentMSecsSinceEpoch()); }

// Looking the zone up is the costly part of a local time: the C library checks
// the zone file on every conversion, and the traffic log asks several times a
// poll. A zone's offset changes only at whole seconds, so the offset found for
// one second holds for every instant in it.
TimeRecord QtClock::localAt(std::int64_t utcMs) const {
  const std::int64_t second = utcMs / 1000 - (utcMs % 1000 < 0 ? 1 : 0);
  if (second != offsetSecond_) {
    offsetSecond_ = second;
    offsetMs_ = std::int64_t{QDateTime::fromMSecsSinceEpoch(second * 1000).offsetFromUtc()} * 1000;
  }
  return toRecord(QDateTime::fromMSecsSinceEpoch(utcMs + offsetMs_, Qt::UTC));
}

std::int64_t QtClock::steadyMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kelvora
