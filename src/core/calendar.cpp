#include "core/calendar.h"

#include <chrono>

namespace kelvora {
namespace {

namespace chrono = std::chrono;

chrono::year_month_day ymdOf(const CivilDate& d) {
  return {chrono::year{d.year}, chrono::month{static_cast<unsigned>(d.month)},
          chrono::day{static_cast<unsigned>(d.day)}};
}

}  // namespace

bool isRealDate(int year, int month, int day) {
  // chrono's year, month and day keep only their own range: check it first.
  if (year < static_cast<int>(chrono::year::min()) || year > static_cast<int>(chrono::year::max())) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  return ymdOf({year, month, day}).ok();
}

bool isTimeOfDay(int hour, int minute, int second) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::int64_t daysSinceEpoch(const CivilDate& date) { return chrono::sys_days{ymdOf(date)}.time_since_epoch().count(); }

CivilDate dateOfDay(std::int64_t days) {
  const chrono::year_month_day ymd{chrono::sys_days{chrono::days{days}}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int weekdayOfDay(std::int64_t days) {
  return static_cast<int>(chrono::weekday{chrono::sys_days{chrono::days{days}}}.c_encoding());
}

std::int64_t secondsSinceEpoch(const CivilTime& t) {
  return daysSinceEpoch({t.year, t.month, t.day}) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace kelvora
