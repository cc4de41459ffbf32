#include "results/run_summary.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kelvora {
namespace {

// "YYYY/MM/DD hh:mm:ss" into a string whose buffer is reused from line to line.
void writeStamp(const Sample& s, std::string& stamp) { stamp.assign(s.date).append(1, ' ').append(s.clock); }

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  return b > std::numeric_limits<std::int64_t>::max() - a ? std::numeric_limits<std::int64_t>::max() : a + b;
}

}  // namespace

Interval SummaryBuilder::add(const Sample& sample) {
  Interval interval = Interval::First;
  const bool drew = drewCurrent(sample);
  writeStamp(sample, stamp_);
  if (summary_.lines == 0) {
    summary_.start = stamp_;
    summary_.startVolts = sample.volts;
    summary_.minVolts = sample.volts;
  } else {
    std::int64_t seconds = sample.time - previous_.time;
    interval = Interval::Clock;
    if (const auto noted = std::find(awayAfter_.begin(), awayAfter_.end(), lastStamp_); noted != awayAfter_.end()) {
      awayAfter_.erase(noted);
      awayNext_ = true;
    }
    if (awayNext_ || (unseenIsAway_ && std::abs(seconds - (sample.elapsed - previous_.elapsed)) > kUnseenSec)) {
      interval = Interval::Away;
    } else if (seconds < 0) {
      interval = sample.elapsed >= previous_.elapsed ? Interval::ElapsedColumn : Interval::NotCounted;
      seconds = sample.elapsed - previous_.elapsed;
    }
    if (interval == Interval::Away || interval == Interval::NotCounted) {
      summary_.away.push_back({lastStamp_, stamp_, sample.time - previous_.time});
      seconds = 0;
    }
    const double dt = static_cast<double>(seconds);
    const double charge = (previous_.amps + sample.amps) / 2 * dt;
    ampSeconds_ += charge;
    if (previous_.drew && drew) {
      drawnAmpSeconds_ += charge;
      drawnSeconds_ += dt;
    }
    wattSeconds_ += (previous_.volts * previous_.amps + sample.volts * sample.amps) / 2 * dt;
    summary_.durationSec = saturatingAdd(summary_.durationSec, seconds);
    summary_.minVolts = std::min(summary_.minVolts, sample.volts);
    if (interval == Interval::Clock || interval == Interval::ElapsedColumn) gaps_.add(seconds, lastStamp_, stamp_);
  }
  awayNext_ = false;
  const bool belowEnd = sample.volts < sample.endVolts;
  if (sample.alarm != 0) {
    AlarmSeen& seen = summary_.alarms[sample.alarm];
    if (seen.lines++ == 0) seen.first = stamp_;
    belowEndWithAlarm_ = belowEndWithAlarm_ || belowEnd;
  } else {
    lastCleanBelowEnd_ = belowEnd;
    belowEndWithoutAlarm_ = belowEndWithoutAlarm_ || belowEnd;
  }
  if (drew) {
    drawnAmpSum_ += sample.amps;
    ++drawnLines_;
  }
  ++summary_.lines;
  lastStamp_.swap(stamp_);
  previous_ = {sample.time, sample.elapsed, sample.volts, sample.endVolts, sample.amps, drew};
  return interval;
}

RunSummary SummaryBuilder::finish() const {
  RunSummary s = summary_;
  if (s.lines == 0) return s;
  s.end = lastStamp_;
  s.capacityAh = ampSeconds_ / 3600;
  s.energyWh = wattSeconds_ / 3600;
  s.elapsedSec = previous_.elapsed;
  if (drawnSeconds_ > 0) {
    s.meanAmps = drawnAmpSeconds_ / drawnSeconds_;
  } else if (drawnLines_ > 0) {
    s.meanAmps = drawnAmpSum_ / static_cast<double>(drawnLines_);
  }
  s.finalVolts = previous_.volts;
  s.endVoltage = previous_.endVolts;
  s.endVoltageReached = lastCleanBelowEnd_;
  s.belowEndOnlyWithAlarm = belowEndWithAlarm_ && !belowEndWithoutAlarm_;
  s.samplePeriodSec = gaps_.samplePeriod();
  s.gaps = gaps_.gaps();
  s.moreGaps = gaps_.moreGaps();
  return s;
}

}  // namespace kelvora
