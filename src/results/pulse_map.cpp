/*
 * Makes one pass over the steps, looking back one step from each pulse: depth and voltage come
 * from the rest, resistance from the pulse.
 */
#include "results/pulse_map.h"

namespace kelvora {

std::vector<PulseMapPoint> pulseMapOf(const std::vector<StepRun>& steps, double ratedAh) {
  std::vector<PulseMapPoint> points;
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const StepRun& pulse = steps[i];
    const StepRun& rest = steps[i - 1];
    // Neighbours in the list may still have a step missing between them, hence the number check.
    if (pulse.kind != StepKind::Pulse || !pulse.milliohm || rest.kind != StepKind::Rest || !rest.restVolts ||
        rest.number + 1 != pulse.number)
      continue;
    PulseMapPoint point{rest.testAh, std::nullopt, *pulse.milliohm, *rest.restVolts};
    // 1.5 Ah of a rated 3 Ah gives 50.
    if (ratedAh > 0) point.depthPercent = rest.testAh / ratedAh * 100;
    points.push_back(point);
  }
  return points;
}

}  // namespace kelvora
