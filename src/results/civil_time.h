#pragma once
#include <cstdint>

namespace kelvora::results {

// A local date and time as the sample files write it, without a time zone.
struct CivilTime {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

// True for a date of the Gregorian calendar (leap years included).
bool isRealDate(int year, int month, int day);
// True for 00:00:00 to 23:59:59.
bool isTimeOfDay(int hour, int minute, int second);

// Seconds since 1970/01/01 00:00:00 of the same wall clock. Differences between
// two lines are then real time across gaps, midnight and month and year ends.
std::int64_t secondsSinceEpoch(const CivilTime& t);

}  // namespace kelvora::results
