#include "app/test_results.h"

#include <fstream>

#include "core/cell_grade.h"
#include "files/sample_file_name.h"
#include "files/sample_resume.h"
#include "results/civil_time.h"
#include "results/line_reader.h"
#include "results/sample_line.h"

namespace kelvora {

RunMeter::SoFar replaySampleFile(results::LiveRuns& runs, Channel channel, const std::filesystem::path& file,
                                 const std::string& fileName, const TimeRecord& now) {
  runs.sampleFileStarted(channel, fileName);
  RunMeter::SoFar soFar;
  std::ifstream in(file, std::ios::binary);
  results::LineReader reader(in);
  results::LineReader::Line line;
  if (!reader.next(line)) return soFar;  // the header
  const std::int64_t nowSec =
      results::secondsSinceEpoch({now.year, now.month, now.day, now.hour, now.minute, now.second});
  results::Sample sample;
  std::string why;
  // The data lines are ASCII, the same in CP932 as in UTF-8.
  while (reader.next(line)) {
    if (!line.ended || line.tooLong) continue;
    runs.sampleLineWritten(channel, line.text);
    if (!results::parseSampleLine(line.text, sample, why)) continue;
    soFar.hasLast = true;
    soFar.lastAmps = sample.amps;
    soFar.lastVolts = sample.volts;
    soFar.lastAgoMs = (nowSec - sample.time) * 1000 + now.millisecond;
  }
  const results::RunSummary summary = runs.figures(channel).summary();
  soFar.ampHours = summary.capacityAh;
  soFar.wattHours = summary.energyWh;
  return soFar;
}

std::optional<TestResult> endedTestResult(const State& state, Channel channel, const results::LiveRuns& runs,
                                          const std::filesystem::path& programFolder) {
  const ChannelRun& run = state.Run[channel];
  const TestOptions& options = state.Options[channel];
  TestResult r;
  r.file = run.FileName + ".csv";
  const std::optional<std::string> stamp = firstLineStamp(programFolder / pathFromUtf8(r.file));
  if (!stamp) return std::nullopt;
  const results::RunSummary summary = runs.figures(channel).summary();
  r.channel = channel;
  r.startStamp = *stamp;
  r.end = run.EndCause;
  r.capacityAh = summary.capacityAh;
  r.energyWh = summary.energyWh;
  r.ratedAh = options.RatedAh;
  r.passPercent = options.PassPercent;
  r.resistanceLimitMilliohm = options.ResistanceLimitMilliohm;
  r.resistance = state.Resistance[channel];
  r.grade = gradeOf(options, r.capacityAh, r.resistance);
  return r;
}

}  // namespace kelvora
