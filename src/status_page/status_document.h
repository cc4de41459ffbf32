#pragma once
#include <string>
#include <string_view>

#include "core/state.h"
#include "results/live_runs.h"

namespace kelvora {

// The status page's JSON document (UTF-8): the time it was made, then for each
// channel what its panel and the graph window show: the test's name, the
// readings, Ah and Wh, the elapsed time, the step (empty: tests have none),
// whether and how the test ended, the grade, the alarm, and its live curve,
// the graph window's own (LiveRuns), at most kCurveColumns × 4 points a line.
// Built from what is there when asked; nothing of it is kept.
std::string statusDocument(const State& state, const LiveRuns& runs, std::string_view localTime);

inline constexpr int kCurveColumns = 240;

}  // namespace kelvora
