// Feeds arbitrary bytes to the step-file reader as step lines: every line is
// read or refused with its reason, and whatever is read keeps its figures
// finite, its kind one that makes a line, and the pulse map within its steps.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "results/companion_file.h"
#include "results/line_reader.h"
#include "results/pulse_map.h"
#include "results/steps_file.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  kelvora::LineReader reader(in, kelvora::kCompanionLineLength);
  kelvora::LineReader::Line line;
  std::vector<kelvora::StepRun> steps;
  std::string why;
  while (reader.next(line)) {
    kelvora::StepRun run;
    why.clear();
    if (line.tooLong) continue;
    if (!kelvora::parseStepLine(line.text, run, why)) {
      check(!why.empty());
      continue;
    }
    check(run.number >= 1 && run.kind != kelvora::StepKind::Loop && !run.endMet.empty());
    check(std::isfinite(run.ah) && std::isfinite(run.wh) && std::isfinite(run.testAh));
    check(run.setpoint.has_value() == (run.kind != kelvora::StepKind::Rest));
    steps.push_back(run);
  }
  const std::vector<kelvora::PulseMapPoint> map = kelvora::pulseMapOf(steps, 2.0);
  check(map.size() <= steps.size() / 2);
  for (const kelvora::PulseMapPoint& p : map)
    check(p.depthPercent && std::isfinite(*p.depthPercent) && std::isfinite(p.milliohm));
  return 0;
}
