#include "app/test_results.h"

#include <algorithm>
#include <climits>
#include <fstream>

#include "core/cell_grade.h"
#include "core/utf8_path.h"
#include "files/sample_resume.h"
#include "files/test_files.h"
#include "results/line_reader.h"
#include "results/sample_line.h"

namespace kelvora {

namespace {

// Calls `each` with every whole data line of a sample file that parses.
template <typename Each>
void forEachSample(const std::filesystem::path& file, Each each) {
  std::ifstream in(file, std::ios::binary);
  results::LineReader reader(in);
  results::LineReader::Line line;
  if (!reader.next(line)) return;  // the header
  results::Sample sample;
  std::string why;
  // The data lines are ASCII, the same in CP932 as in UTF-8.
  while (reader.next(line)) {
    if (!line.ended || line.tooLong) continue;
    each(line.text, results::parseSampleLine(line.text, sample, why) ? &sample : nullptr);
  }
}

}  // namespace

RunMeter::SoFar replaySampleFile(results::LiveRuns& runs, Channel channel, const std::filesystem::path& file,
                                 const std::string& fileName, bool awayNoted) {
  runs.sampleFileStarted(channel, fileName);
  runs.replaying(channel, awayNoted);
  forEachSample(file, [&](std::string_view text, const results::Sample*) { runs.sampleLineWritten(channel, text); });
  runs.replaying(channel, false);
  if (awayNoted) runs.programAway(channel);
  const results::RunSummary summary = runs.figures(channel).summary();
  return {summary.capacityAh, summary.energyWh};
}

std::optional<SampleFilePoint> lastSampleLine(const std::filesystem::path& file) {
  std::optional<SampleFilePoint> last;
  forEachSample(file, [&](std::string_view, const results::Sample* sample) {
    if (sample)
      last = SampleFilePoint{std::string(sample->date) + " " + std::string(sample->clock),
                             static_cast<std::int32_t>(std::min<std::int64_t>(sample->elapsed, INT32_MAX))};
  });
  return last;
}

std::optional<TestResult> endedTestResult(const State& state, Channel channel, const results::LiveRuns& runs,
                                          const RunMeter& meter, const std::filesystem::path& programFolder) {
  const ChannelRun& run = state.Run[channel];
  const TestOptions& options = state.Options[channel];
  TestResult r;
  r.file = sampleFileName(run.FileName);
  const std::optional<std::string> stamp = firstLineStamp(programFolder / pathFromUtf8(r.file));
  if (!stamp) return std::nullopt;
  const results::RunSummary summary = runs.figures(channel).summary();
  r.channel = channel;
  r.startStamp = *stamp;
  r.end = run.EndCause;
  r.capacityAh = meter.ampHours(channel);
  r.energyWh = meter.wattHours(channel);
  r.ratedAh = options.RatedAh;
  r.passPercent = options.PassPercent;
  r.resistanceLimitMilliohm = options.ResistanceLimitMilliohm;
  r.resistance = state.Resistance[channel];
  r.grade = gradeOf(options, r.capacityAh, r.resistance);
  for (const results::TimeGap& gap : summary.away) r.away.push_back({gap.from, gap.seconds});
  return r;
}

}  // namespace kelvora
