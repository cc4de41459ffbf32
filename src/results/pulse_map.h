#pragma once
#include <optional>
#include <vector>

#include "results/steps_file.h"

namespace kelvora {

// One point of a pulse map: a pulse's resistance and the open-circuit voltage
// of the rest just before it, at the depth of discharge the rest ended on.
struct PulseMapPoint {
  double depthAh = 0;                  // the test's Ah at the rest's end
  std::optional<double> depthPercent;  // depthAh of the rated capacity, when one is known
  double milliohm = 0;
  double openCircuitVolts = 0;
  bool operator==(const PulseMapPoint&) const = default;
};

// The pulse map of a test's steps: a point for each pulse that measured its
// resistance and ran right after a rest that read its voltage (the rest's
// number the one before the pulse's), in the order they ran. None when the steps hold no such pair (a program of no
// pulse map). ratedAh above 0 gives each point its depth in % of it.
std::vector<PulseMapPoint> pulseMapOf(const std::vector<StepRun>& steps, double ratedAh);

}  // namespace kelvora
