#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "core/channel.h"
#include "files/sample_resume.h"
#include "results/live_runs.h"
#include "results/run_summary.h"

namespace kelvora {

// Gives `runs` the data lines a channel's sample file holds already, as though
// they had been written now, so that a test taken up again shows the figures
// of its whole file. With `awayNoted` (a test with 試験条件, whose results line
// names its stretches away) the time until its next line is the program's time
// away, which counts nothing, as do the earlier stretches away the file shows
// (its test clock did not see them). Without, nothing names them, and the file
// is counted as the report reads it.
void replaySampleFile(LiveRuns& runs, Channel channel, const std::filesystem::path& file, const std::string& fileName,
                      bool awayNoted);

// The figures the replay of the same file arrives at: where the meter of a
// test taken up again starts from.
RunSummary replayedFigures(const std::filesystem::path& file, bool awayNoted);

// Where a sample file stands: its last readable data line's date, time and
// elapsed column; nothing without one.
std::optional<SampleFilePoint> lastSampleLine(const std::filesystem::path& file);

}  // namespace kelvora
