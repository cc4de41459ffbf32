/*
 * Reads a sample file back line by line and hands its complete lines to a callback, which feeds
 * the live runs, computes figures or remembers the last position. The first two take the raw text
 * of a line, the third its parsed Sample.
 */
#include "results/sample_replay.h"

#include <algorithm>
#include <climits>
#include <fstream>

#include "results/line_reader.h"
#include "results/sample_line.h"

namespace kelvora {

namespace {

// Calls `each` with every whole data line of a sample file that parses.
template <typename Each>
void forEachSample(const std::filesystem::path& file, Each each) {
  std::ifstream in(file, std::ios::binary);
  LineReader reader(in);
  LineReader::Line line;
  if (!reader.next(line)) return;  // the header
  Sample sample;
  std::string why;
  // The data lines are ASCII, the same in CP932 as in UTF-8.
  while (reader.next(line)) {
    // An unended last line may have been cut off in the middle of a value, so it is not used.
    if (!line.ended || line.tooLong) continue;
    // An unreadable line is still passed on, with a null sample. The Sample is reused and views
    // the current line, so a callback must copy what it keeps.
    each(line.text, parseSampleLine(line.text, sample, why) ? &sample : nullptr);
  }
}

}  // namespace

void replaySampleFile(LiveRuns& runs, Channel channel, const std::filesystem::path& file, const std::string& fileName,
                      bool awayNoted) {
  runs.sampleFileStarted(channel, fileName);
  runs.replaying(channel, awayNoted);
  forEachSample(file, [&](std::string_view text, const Sample*) { runs.sampleLineWritten(channel, text); });
  runs.replaying(channel, false);
  if (awayNoted) runs.programAway(channel);
}

RunSummary replayedFigures(const std::filesystem::path& file, bool awayNoted) {
  RunFigures figures(false);
  figures.setUnseenIsAway(awayNoted);
  Interval interval{};
  std::string why;
  forEachSample(file, [&](std::string_view text, const Sample*) { figures.addLine(text, interval, why); });
  return figures.summary();
}

std::optional<SampleFilePoint> lastSampleLine(const std::filesystem::path& file) {
  std::optional<SampleFilePoint> last;
  forEachSample(file, [&](std::string_view, const Sample* sample) {
    // An unreadable line leaves the earlier point standing; an elapsed time beyond 32 bits is
    // capped at 2147483647.
    if (sample)
      last = SampleFilePoint{std::string(sample->date) + " " + std::string(sample->clock),
                             static_cast<std::int32_t>(std::min<std::int64_t>(sample->elapsed, INT32_MAX))};
  });
  return last;
}

}  // namespace kelvora
