#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "results/sample_line.h"
#include "results/time_gaps.h"

namespace kelvora::results {

struct AlarmSeen {
  std::uint64_t lines = 0;  // lines carrying the code
  std::string first;        // "YYYY/MM/DD hh:mm:ss" of the first of them
};

// The figures of one sample file.
struct RunSummary {
  std::string start;  // "YYYY/MM/DD hh:mm:ss" of the first usable line
  std::string end;    // and of the last
  std::int64_t durationSec = 0;  // the counted intervals between the lines
  double capacityAh = 0;
  double energyWh = 0;
  double meanAmps = 0;  // over time; the plain mean of the lines when no time passed
  double startVolts = 0;
  double finalVolts = 0;
  double minVolts = 0;
  double endVoltage = 0;  // the end voltage column of the last line
  // The last line without an alarm measured below its end voltage. A line with an
  // alarm does not count: a lost line reads 0 V, a load in trouble may read anything.
  bool endVoltageReached = false;
  // Not reached, but lines below their end voltage were seen, every one of them
  // with an alarm.
  bool belowEndOnlyWithAlarm = false;
  std::map<int, AlarmSeen> alarms;  // codes other than 0
  std::int64_t samplePeriodSec = 0;  // the shortest interval between lines; 0 for one line
  std::vector<TimeGap> gaps;         // intervals longer than ten sample periods, counted all the same
  bool moreGaps = false;             // more gaps than listed
  std::uint64_t lines = 0;          // usable lines
};

// Hours, minutes and seconds as the test clock shows them: "1:02:05", "100:00:00".
std::string durationText(std::int64_t seconds);

// How the time between a line and the one before it was measured.
enum class Interval {
  First,          // no line before
  Clock,          // the date and time columns
  ElapsedColumn,  // the wall clock went back (set back by hand, a time zone change):
                  // the elapsed column's difference is taken instead
  NotCounted,     // both went back: the interval is left out
};

// Integrates current and power over the lines in the order given, with trapezoids
// over the real time between neighbouring lines, so gaps and midnight count at
// their true length. Holds one line, whatever the length of the file.
class SummaryBuilder {
 public:
  Interval add(const Sample& sample);
  bool empty() const { return summary_.lines == 0; }
  // The time counted so far from the first line: the x of the last line on a plot.
  std::int64_t countedSeconds() const { return summary_.durationSec; }
  RunSummary finish() const;

 private:
  // The numbers of the line before; its date and time live on as text in lastStamp_.
  struct Reading {
    std::int64_t time = 0;
    std::int64_t elapsed = 0;
    double volts = 0;
    double endVolts = 0;
    double amps = 0;
  };

  RunSummary summary_;
  Reading previous_;
  std::string lastStamp_;
  std::string stamp_;  // the line being added; swapped with lastStamp_ after it
  GapFinder gaps_;
  bool lastCleanBelowEnd_ = false;  // the last line without an alarm was below its end voltage
  bool belowEndWithAlarm_ = false;
  bool belowEndWithoutAlarm_ = false;
  double ampSeconds_ = 0;
  double wattSeconds_ = 0;
  double ampSum_ = 0;
};

}  // namespace kelvora::results
