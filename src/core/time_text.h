#pragma once
#include <cstdint>
#include <string>

#include "core/clock.h"

namespace kelvora {

// The date and time stamps the program writes, and its durations; the parts
// in two digits, the year as it is.

// "16:00:05".
std::string clockText(const TimeRecord& t);
// "2026/12/24,16:00:05": the date and time columns of a sample or
// internal-resistance line, and a test's first-line stamp.
std::string sampleStamp(const TimeRecord& t);
// "2026/12/24 16:00:05": a local time as the operator reads it.
std::string localTimeText(const TimeRecord& t);
// "2026-12-24 16:00:05": a time as the history keeps it.
std::string historyStampOf(const TimeRecord& t);
// "20261224-160005": a time in a file name.
std::string keptNameStamp(const TimeRecord& t);

// "h:mm:ss" of whole seconds, the hours without a leading zero and without a
// limit ("0:00:00", "123:04:05").
std::string durationText(std::int64_t seconds);
// The same with a "-" before a negative duration.
std::string signedDurationText(std::int64_t seconds);

}  // namespace kelvora
