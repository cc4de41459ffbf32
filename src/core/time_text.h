#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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
// "2026-12-24T16:00:05+09:00": the clock's local time in ISO 8601 with its
// offset from UTC, in whole minutes.
std::string isoLocalStamp(const Clock& clock);

// A stamp of the sample files ("2026/12/24,16:00:05", or with a blank for the
// comma) in the history's form, "2026-12-24 16:00:05", and as the operator
// reads it, "2026/12/24 16:00:05". A text of another shape keeps what is not
// in the places of the date's slashes and the comma.
std::string historyStampOf(std::string_view sampleStamp);
std::string localTimeTextOf(std::string_view sampleStamp);

// "h:mm:ss" of whole seconds, the hours without a leading zero and without a
// limit ("0:00:00", "123:04:05").
std::string durationText(std::int64_t seconds);
// The same with a "-" before a negative duration.
std::string signedDurationText(std::int64_t seconds);

}  // namespace kelvora
