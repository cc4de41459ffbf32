#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_grade.h"
#include "core/channel.h"
#include "core/clock.h"
#include "core/test_options.h"

namespace kelvora {

inline constexpr const char* kRunResultsName = "kelvora-results.txt";
// The box of a results line that could not be added.
inline constexpr const char* kResultsSaveError = "試験結果 kelvora-results.txt を保存できません。";
// The results file keeps this many tests, the latest ones.
inline constexpr std::size_t kRunResultsKept = 500;

// A stretch of a test's file over which the program was away (it went away and
// took the test up again): no reading, nothing counted. `from` is the date and
// time of the line before it ("YYYY/MM/DD hh:mm:ss"); `seconds` its length by
// the clock, negative for a clock set back meanwhile.
struct AwayStretch {
  std::string from;
  std::int64_t seconds = 0;
  bool operator==(const AwayStretch&) const = default;
};

// How a test with 試験条件 ended, as the program measured it: what the
// certificate and the comparison page show beside the sample file's own figures.
struct TestResult {
  std::string file;  // the sample file's name in the program folder, with ".csv"
  Channel channel = kCh1;
  std::string startStamp;           // "YYYY/MM/DD,hh:mm:ss", the file's first data line's date and time
  EndReason end = EndReason::None;  // None: ended by hand
  double capacityAh = 0;
  double energyWh = 0;
  double ratedAh = 0;
  double passPercent = 0;
  double resistanceLimitMilliohm = 0;
  ResistanceFigures resistance;
  Grade grade = Grade::None;
  std::vector<AwayStretch> away;  // none for a test the program saw throughout
  // A program's end: the stop's reason or the safety limit (ChannelRun::EndDetail);
  // a field of the line only when there is one.
  std::string endDetail;
  // A lead-acid test's capacity corrected to 25 °C, with the temperature and
  // the λ it used; fields of the line (c25temp, c25lambda, c25) only when
  // there is one. gradedOnC25 (c25grade=1): its grade went by this figure.
  std::optional<CapacityAt25> at25;
  bool gradedOnC25 = false;

  bool operator==(const TestResult&) const = default;
};

// The capacity a test's grade goes by: C25 where the operator chose to grade
// on it and the test has one, else the measured capacity (`measuredAh`, the
// line's own or the figure a report measured).
double gradedCapacityAh(const TestResult& result, double measuredAh);

// Pulse ranges as text, "1-3,5"; back from that text, ascending, apart and
// each above 0, or nothing.
std::string pulseListText(const std::vector<PulseRange>& pulses);
std::optional<std::vector<PulseRange>> parsePulseList(std::string_view text);

// One line of tab-separated key=value fields, without line end; every figure
// reads back as the same double. The pulses that did not reach the _IR.csv
// are a field of their own (irunsaved), only on a line that has some.
std::string resultLine(const TestResult& result);
std::optional<TestResult> parseResultLine(std::string_view line);

// The results file's text: a first line that names it, then one line per test,
// oldest first. UTF-8, LF line ends.
std::string resultsText(const std::vector<TestResult>& results);
// The results of a text; a damaged line is left out and counted in `damaged`.
// Nothing for a text that is no results file.
std::optional<std::vector<TestResult>> parseResults(std::string_view text, std::size_t* damaged = nullptr);

// The results file beside the sample files (kelvora-results.txt).
class RunResults {
 public:
  explicit RunResults(std::filesystem::path folder);

  // Adds one test, keeping the latest kRunResultsKept, as one atomic step. A
  // file that is no results file is kept aside first (its name gains
  // ".unreadable-" and the local time `now`). True on success.
  bool add(const TestResult& result, const TimeRecord& now) const;
  // Every test the file holds; none when there is no readable file.
  std::vector<TestResult> read() const;
  // The latest result of the sample file `file` whose start is `startStamp`:
  // a name used again by a later test is not taken for an earlier one's.
  std::optional<TestResult> find(std::string_view file, std::string_view startStamp) const;

  std::filesystem::path path() const { return folder_ / kRunResultsName; }

 private:
  std::filesystem::path folder_;
};

}  // namespace kelvora
