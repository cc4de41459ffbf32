#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/state.h"
#include "discharge/run_keeper.h"
#include "discharge/run_meter.h"
#include "files/run_results.h"
#include "results/live_runs.h"

namespace kelvora {

inline constexpr const char* kResultsSaveError = "試験結果 kelvora-results.txt を保存できません。";

// Gives `runs` the data lines a channel's sample file holds already, as though
// they had been written now, so that a test taken up again goes on from the
// figures of its whole file; its meter starts from them. With `awayNoted` (a
// test with 試験条件, whose results line names its stretches away) the time
// until its next line is the program's time away, which counts nothing, as do
// the earlier stretches away the file shows (its test clock did not see them).
// Without, nothing names them, and the file is counted as the report reads it.
RunMeter::SoFar replaySampleFile(results::LiveRuns& runs, Channel channel, const std::filesystem::path& file,
                                 const std::string& fileName, bool awayNoted);

// Where a sample file stands: its last readable data line's date, time and
// elapsed column; nothing without one.
std::optional<SampleFilePoint> lastSampleLine(const std::filesystem::path& file);

// What the results file keeps of a channel's ended test: its Ah and Wh as the
// meter counted them over every reading (what its ends went by), its stretches
// away as the sample file shows them (`runs`), its 試験条件's criteria, its
// pulses and its grade. Nothing when the sample file has no first line to name
// the test by.
std::optional<TestResult> endedTestResult(const State& state, Channel channel, const results::LiveRuns& runs,
                                          const RunMeter& meter, const std::filesystem::path& programFolder);

}  // namespace kelvora
