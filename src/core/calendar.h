#pragma once
#include <cstdint>

namespace kelvora {

// The program's calendar: the proleptic Gregorian one of std::chrono, with days
// and seconds counted from 1970/01/01 00:00:00 of the same wall clock, so that
// the difference of two times is real time across midnight, month and year ends
// and leap days.

struct CivilDate {
  int year;
  int month;
  int day;
};

// A date and time of a wall clock, without a time zone.
struct CivilTime {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

// True for a date of the calendar (leap years included), years -32767 to 32767.
bool isRealDate(int year, int month, int day);
// True for 00:00:00 to 23:59:59.
bool isTimeOfDay(int hour, int minute, int second);

// Days since 1970/01/01 of a real date.
std::int64_t daysSinceEpoch(const CivilDate& date);
// The date of a day counted from 1970/01/01.
CivilDate dateOfDay(std::int64_t days);
// The weekday of a day counted from 1970/01/01, Sunday = 0.
int weekdayOfDay(std::int64_t days);

// Seconds since 1970/01/01 00:00:00 of a real date and time of day.
std::int64_t secondsSinceEpoch(const CivilTime& t);

}  // namespace kelvora
