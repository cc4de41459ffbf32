#pragma once
#include <optional>
#include <string_view>

#include "core/state.h"
#include "files/run_results.h"
#include "results/live_runs.h"

namespace kelvora {

// Whether a channel's test leaves a results line: it has 試験条件, or it runs
// a 試験プログラム (or will, taken up again: the channel's program as read at
// start-up), whose end the line names.
bool keepsResult(const State& state, Channel channel);

// What the results file keeps of a channel's ended test with 試験条件: its Ah
// and Wh as the run meter counted them over every reading (what its ends went
// by), its stretches away as its sample file shows them (`runs`), its
// criteria, its pulses and its grade. `firstLine` is the file's first data
// line, which names the test. A lead-acid test with a temperature
// (`celsius`, the test's ambient or mean cell temperature) also keeps its
// capacity corrected to 25 °C, and its grade goes by that figure where the
// operator chose so. Nothing for a test that keeps no result or a file without
// a data line.
std::optional<TestResult> endedTestResult(const State& state, Channel channel, const LiveRuns& runs, double meterAh,
                                          double meterWh, std::string_view firstLine,
                                          std::optional<double> celsius = std::nullopt);

}  // namespace kelvora
