/*
 * Puts together the results line of an ended test from the channel's options, the run meter's
 * totals and the live figures. endedTestResult gives nothing unless keepsResult holds and the
 * first data line yields a stamp. The grade is worked out near the end, because it takes the
 * capacity, resistance and 25 °C fields set before it.
 */
#include "results/ended_test_result.h"

#include "core/cell_grade.h"
#include "files/sample_resume.h"
#include "files/test_files.h"
#include "results/capacity_at_25.h"

namespace kelvora {
namespace {
constexpr double kSecondsPerHour = 3600;
}  // namespace

bool keepsResult(const State& state, Channel channel) {
  const std::optional<StepProgram>& program = state.Programs[channel];
  return state.Options[channel].any() || state.StepStages[channel].Active || (program && !program->steps.empty());
}

std::optional<TestResult> endedTestResult(const State& state, Channel channel, const LiveRuns& runs, double meterAh,
                                          double meterWh, std::string_view firstLine, std::optional<double> celsius) {
  const ChannelRun& run = state.Run[channel];
  const TestOptions& options = state.Options[channel];
  if (!keepsResult(state, channel)) return std::nullopt;
  const std::optional<std::string> stamp = dataLineStamp(firstLine);
  if (!stamp) return std::nullopt;
  // Used for the duration and the stretches away only; Ah and Wh come from the meter.
  const RunSummary summary = runs.figures(channel).summary();
  TestResult r;
  r.file = sampleFileName(run.FileName);
  r.channel = channel;
  r.startStamp = *stamp;
  r.end = run.EndCause;
  r.endDetail = run.EndDetail;
  r.capacityAh = meterAh;
  r.energyWh = meterWh;
  r.ratedAh = options.RatedAh;
  r.passPercent = options.PassPercent;
  r.resistanceLimitMilliohm = options.ResistanceLimitMilliohm;
  r.resistance = state.Resistance[channel];
  if (options.LeadAcid && celsius && summary.durationSec > 0) {
    // 2 Ah over 7200 s gives 2 * 3600 / 7200 = 1 A. The durationSec check above rules out a
    // division by zero.
    const double meanAmps = meterAh * kSecondsPerHour / static_cast<double>(summary.durationSec);
    r.at25 = capacityAt25(meterAh, *celsius, meanAmps, options.RatedAh);
    // Needs a corrected figure as well as the operator's choice, so it stays false when
    // capacityAt25 gives none.
    r.gradedOnC25 = r.at25 && options.GradeOnC25;
  }
  r.grade = gradeOf(options, gradedCapacityAh(r, r.capacityAh), r.resistance);
  for (const TimeGap& gap : summary.away) r.away.push_back({gap.from, gap.seconds});
  return r;
}

}  // namespace kelvora
