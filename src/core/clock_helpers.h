#pragma once
#include <cstdint>
#include <string>

#include "core/clock.h"
#include "core/state.h"

namespace kelvora {

// Both read the UTC clock into state.SharedTime.
// Milliseconds within the current UTC hour, 0..3,599,999.
std::int32_t fncTimer_MilliSec(State& state, const Clock& clock);
// Second of the UTC day, 0..86,399.
std::int32_t fncTimer_DaySec(State& state, const Clock& clock);

// Milliseconds since 1970-01-01 00:00 of a UTC time.
std::int64_t epochMs(const TimeRecord& utc);

// "2026/12/24 16:00:05": a local time as the sample files write it.
std::string localTimeText(const TimeRecord& local);

// "2026-12-24T16:00:05+09:00": the clock's local time in ISO 8601 with its
// offset from UTC, in whole minutes.
std::string isoLocalStamp(const Clock& clock);

}  // namespace kelvora
