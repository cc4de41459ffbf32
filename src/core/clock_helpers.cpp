#include "core/clock_helpers.h"

#include <chrono>

#include "core/numbers.h"

namespace kelvora {

std::int32_t fncTimer_MilliSec(State& state, const Clock& clock) {
  state.SharedTime = clock.utcNow();
  const TimeRecord& t = state.SharedTime;
  return t.minute * 60000 + t.second * 1000 + t.millisecond;
}

std::int32_t fncTimer_DaySec(State& state, const Clock& clock) {
  state.SharedTime = clock.utcNow();
  const TimeRecord& t = state.SharedTime;
  return t.hour * 3600 + t.minute * 60 + t.second;
}

std::int64_t epochMs(const TimeRecord& utc) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{utc.year}, month{static_cast<unsigned>(utc.month)},
                                      std::chrono::day{static_cast<unsigned>(utc.day)}};
  const std::int64_t seconds =
      day.time_since_epoch().count() * 86400LL + utc.hour * 3600LL + utc.minute * 60LL + utc.second;
  return seconds * 1000 + utc.millisecond;
}

std::string localTimeText(const TimeRecord& local) {
  const auto two = [](int n) { return formatNumber(std::int64_t{n}, Pattern::Digits2); };
  return formatNumber(std::int64_t{local.year}, Pattern::Whole) + "/" + two(local.month) + "/" + two(local.day) + " " +
         two(local.hour) + ":" + two(local.minute) + ":" + two(local.second);
}

std::string isoLocalStamp(const Clock& clock) {
  const TimeRecord local = clock.localNow();
  const TimeRecord utc = clock.utcNow();
  // The two readings may straddle a tick: the offset is rounded to the minute.
  const std::int64_t offsetMs = epochMs(local) - epochMs(utc);
  const std::int64_t offsetMinutes = (offsetMs + (offsetMs >= 0 ? 30000 : -30000)) / 60000;
  const std::int64_t size = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  const auto two = [](std::int64_t n) { return formatNumber(n, Pattern::Digits2); };
  return formatNumber(std::int64_t{local.year}, Pattern::Whole) + "-" + two(local.month) + "-" + two(local.day) + "T" +
         two(local.hour) + ":" + two(local.minute) + ":" + two(local.second) + (offsetMinutes < 0 ? "-" : "+") +
         two(size / 60) + ":" + two(size % 60);
}

}  // namespace kelvora
