#include "core/clock_helpers.h"

#include "core/calendar.h"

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
  return secondsSinceEpoch({utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second}) * 1000 + utc.millisecond;
}

}  // namespace kelvora
