// The status document of four channels whose curves hold 20 000 samples each
// (every one of the envelope's 4096 buckets in use: the largest document a test
// of any length gives), built 500 times as as many requests would. Prints one
// line with its size and the mean and longest time to build it: a request is
// served on the event loop, so it must stay well under a poll period.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/numbers.h"
#include "status_page/status_document.h"

namespace {

using kelvora::formatNumber;
using kelvora::Pattern;

std::string twoDigits(std::int64_t v) { return (v < 10 ? "0" : "") + formatNumber(v, Pattern::Whole); }

// "h:mm:ss" of `second` seconds; `hours` more in the hour.
std::string clockText(std::int64_t second, std::int64_t hours = 0) {
  return formatNumber(hours + second / 3600, Pattern::Whole) + ":" + twoDigits(second / 60 % 60) + ":" +
         twoDigits(second % 60);
}

// A data line of a CC 1 A test started at 10:00:00, `second` seconds in, its voltage falling.
std::string sampleLine(std::int64_t second) {
  const std::string volts = formatNumber(12.6 - 2.0 * static_cast<double>(second) / 20000.0, Pattern::Fixed3);
  return "2027/01/04," + clockText(second, 10) + "," + (second == 0 ? "0" : clockText(second)) + "," + volts +
         ",10.500,CC,1.000,1.000,12.60,12.6,ON,0";
}

}  // namespace

int main() {
  constexpr int kLines = 20000;
  constexpr int kRequests = 500;
  kelvora::State state;
  kelvora::LiveRuns runs;
  for (kelvora::Channel ch : kelvora::kChannels) {
    state.Setting[ch].UseCom = kelvora::kTrue;
    state.Run[ch].Testing = kelvora::kTrue;
    state.Run[ch].FileName = "bench-" + kelvora::channelName(ch);
    runs.sampleFileStarted(ch, state.Run[ch].FileName);
    for (std::int64_t s = 0; s < kLines; ++s) runs.sampleLineWritten(ch, sampleLine(s));
  }
  using Clock = std::chrono::steady_clock;
  std::size_t bytes = 0;
  double totalUs = 0;
  double longestUs = 0;
  for (int i = 0; i < kRequests; ++i) {
    const Clock::time_point start = Clock::now();
    bytes = kelvora::statusDocument(state, runs, "2027/01/04 10:00:00").size();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    totalUs += us;
    longestUs = std::max(longestUs, us);
  }
  const double meanMs = totalUs / kRequests / 1000;
  const std::string line = "status_page_bench: document of four channels with full curves (" +
                           formatNumber(std::int64_t{kLines}, Pattern::Whole) +
                           " samples each): " + formatNumber(static_cast<std::int64_t>(bytes), Pattern::Whole) +
                           " bytes, built in " + formatNumber(meanMs, Pattern::Fixed3) + " ms on average, at most " +
                           formatNumber(longestUs / 1000, Pattern::Fixed3) + " ms over " +
                           formatNumber(std::int64_t{kRequests}, Pattern::Whole) + " requests; target under 5 ms\n";
  std::fputs(line.c_str(), stdout);
  return meanMs < 5 ? 0 : 1;
}
