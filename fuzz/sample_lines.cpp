// Feeds arbitrary bytes to the sample-file reader as data lines: every line is
// read or refused, and whatever is read keeps the figures finite and the curve
// envelope within its buckets.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "results/line_reader.h"
#include "results/run_figures.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  kelvora::LineReader reader(in, 1024);
  kelvora::RunFigures figures(true);
  kelvora::LineReader::Line line;
  kelvora::Interval interval{};
  std::string why;
  while (reader.next(line)) {
    check(line.text.size() <= 1024);
    if (!line.tooLong && !figures.addLine(line.text, interval, why)) check(!why.empty());
  }
  if (figures.empty()) return 0;
  const kelvora::RunSummary s = figures.summary();
  check(std::isfinite(s.capacityAh) && std::isfinite(s.energyWh) && std::isfinite(s.meanAmps));
  check(s.capacityAh >= 0 && s.minVolts <= s.startVolts);
  check(figures.curve().buckets().size() <= kelvora::CurveEnvelope::kDefaultBuckets);
  check(figures.curve().samples() == s.lines);
  return 0;
}
