#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "results/sample_line.h"
#include "results/time_gaps.h"

namespace kelvora {

struct AlarmSeen {
  std::uint64_t lines = 0;  // lines carrying the code
  std::string first;        // "YYYY/MM/DD hh:mm:ss" of the first of them
};

// The figures of one sample file.
struct RunSummary {
  std::string start;             // "YYYY/MM/DD hh:mm:ss" of the first usable line
  std::string end;               // and of the last
  std::int64_t durationSec = 0;  // the counted intervals between the lines: the time integrated over
  // The elapsed column of the last line: the test clock's count, which the
  // panel shows as 経過時間. It runs on its own second marks and across a clock
  // set back, so it may differ from durationSec by a second or more.
  std::int64_t elapsedSec = 0;
  double capacityAh = 0;
  double energyWh = 0;
  // capacityAh and energyWh are the test's figures (the program's meter over
  // every reading, as its results line keeps them), not the sample lines' sums.
  bool everyReading = false;
  // The sample lines' own sums, where the test's figures took the place of
  // capacityAh and energyWh and differ from them by more than 0.1 %.
  struct LineSums {
    double capacityAh = 0;
    double energyWh = 0;
  };
  std::optional<LineSums> lineSums;
  // The mean current while the load drew current (drewCurrent): the charge of the
  // intervals whose two lines both drew over their time, so the start line and
  // the lines before the load came on do not pull it down. The plain mean of the
  // lines that drew when no such interval passed; 0 when no line drew.
  double meanAmps = 0;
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
  std::map<int, AlarmSeen> alarms;   // codes other than 0
  std::int64_t samplePeriodSec = 0;  // the shortest interval between lines; 0 for one line
  std::vector<TimeGap> gaps;         // intervals longer than ten sample periods, counted all the same
  bool moreGaps = false;             // more gaps than listed
  // Where the program was away (a test taken up again after it went away): the
  // length by the clock, which may be negative when it was set back; no reading
  // was taken, so these count nothing.
  std::vector<TimeGap> away;
  std::uint64_t lines = 0;           // usable lines
};

// How the time between a line and the one before it was measured.
enum class Interval {
  First,          // no line before
  Clock,          // the date and time columns
  ElapsedColumn,  // the wall clock went back (set back by hand, a time zone change):
                  // the elapsed column's difference is taken instead
  NotCounted,     // both went back (a program taken up again with its clock set
                  // back, or lines out of time order): the interval counts nothing
  Away,           // the program was away: the interval counts nothing
};

// Integrates current and power over the lines in the order given, with trapezoids
// over the real time between neighbouring lines, so gaps and midnight count at
// their true length. Holds one line, whatever the length of the file.
class SummaryBuilder {
 public:
  Interval add(const Sample& sample);
  // The program was away before the next line: the interval to it counts nothing.
  void awayBeforeNext() { awayNext_ = true; }
  // The lines after which the program was away, by their date and time
  // ("YYYY/MM/DD hh:mm:ss"), as the results file notes them.
  void setAwayAfter(std::vector<std::string> stamps) { awayAfter_ = std::move(stamps); }
  // While on, an interval whose clock ran more than kUnseenSec longer (or
  // shorter: set back) than its elapsed column is time away: the test clock did
  // not see it. A program taking
  // its own file up again knows its earlier stretches away so, before its
  // results line notes them; a reader of someone's file cannot tell them from a
  // gap the load drew across, which counts.
  void setUnseenIsAway(bool on) { unseenIsAway_ = on; }
  static constexpr std::int64_t kUnseenSec = 10;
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
    bool drew = false;
  };

  RunSummary summary_;
  Reading previous_;
  std::string lastStamp_;
  std::string stamp_;  // the line being added; swapped with lastStamp_ after it
  GapFinder gaps_;
  bool awayNext_ = false;
  bool unseenIsAway_ = false;
  std::vector<std::string> awayAfter_;
  bool lastCleanBelowEnd_ = false;  // the last line without an alarm was below its end voltage
  bool belowEndWithAlarm_ = false;
  bool belowEndWithoutAlarm_ = false;
  double ampSeconds_ = 0;
  double wattSeconds_ = 0;
  // The same charge and its time over the intervals in which the load drew
  // current, and the sum and count of the lines that drew.
  double drawnAmpSeconds_ = 0;
  double drawnSeconds_ = 0;
  double drawnAmpSum_ = 0;
  std::uint64_t drawnLines_ = 0;
};

}  // namespace kelvora
