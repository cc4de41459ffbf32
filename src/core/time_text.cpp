#include "core/time_text.h"

#include <string_view>

#include "core/clock_helpers.h"
#include "core/numbers.h"

namespace kelvora {
namespace {

std::string stamp(const TimeRecord& t, std::string_view dateSep, std::string_view between, std::string_view clockSep) {
  std::string s = formatNumber(std::int64_t{t.year}, Pattern::Whole);
  s.append(dateSep).append(twoDigits(t.month)).append(dateSep).append(twoDigits(t.day)).append(between);
  s.append(twoDigits(t.hour)).append(clockSep).append(twoDigits(t.minute)).append(clockSep);
  return s.append(twoDigits(t.second));
}

}  // namespace

std::string clockText(const TimeRecord& t) {
  return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

std::string sampleStamp(const TimeRecord& t) { return stamp(t, "/", ",", ":"); }
std::string localTimeText(const TimeRecord& t) { return stamp(t, "/", " ", ":"); }
std::string historyStampOf(const TimeRecord& t) { return stamp(t, "-", " ", ":"); }
std::string keptNameStamp(const TimeRecord& t) { return stamp(t, "", "-", ""); }

std::string historyStampOf(std::string_view s) {
  std::string out = localTimeTextOf(s);
  if (out.size() >= 10 && out[4] == '/' && out[7] == '/') out[4] = out[7] = '-';
  return out;
}

std::string localTimeTextOf(std::string_view s) {
  std::string out(s);
  if (out.size() >= 11 && out[10] == ',') out[10] = ' ';
  return out;
}

std::string durationText(std::int64_t seconds) {
  return formatNumber(seconds / 3600, Pattern::Whole) + ':' + twoDigits(seconds % 3600 / 60) + ':' +
         twoDigits(seconds % 60);
}

std::string signedDurationText(std::int64_t seconds) {
  return seconds < 0 ? "-" + durationText(-seconds) : durationText(seconds);
}

std::string isoLocalStamp(const Clock& clock) {
  const TimeRecord local = clock.localNow();
  const TimeRecord utc = clock.utcNow();
  // The two readings may straddle a tick: the offset is rounded to the minute.
  const std::int64_t offsetMs = epochMs(local) - epochMs(utc);
  const std::int64_t offsetMinutes = (offsetMs + (offsetMs >= 0 ? 30000 : -30000)) / 60000;
  const std::int64_t size = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  return stamp(local, "-", "T", ":") + (offsetMinutes < 0 ? "-" : "+") + twoDigits(size / 60) + ":" +
         twoDigits(size % 60);
}

}  // namespace kelvora
