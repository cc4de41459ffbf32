#include "loadsim/battery.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvora::loadsim {
namespace {

// Where a value settling toward `target` with time constant `tau` stands after
// `seconds`; a time constant of 0 settles at once.
double settledFor(double value, double target, double seconds, double tau) {
  return tau > 0 ? target + (value - target) * std::exp(-seconds / tau) : target;
}

}  // namespace

void Battery::setChemistry(Chemistry preset) {
  chemistry = preset;
  const ChemistryPreset& p = presetOf(preset);
  if (!p.hasCurve()) return;
  fullVolt = cells * p.cellFullVolt();
  emptyVolt = cells * p.cellEmptyVolt();
  recoverySeconds = p.recoverySeconds;
}

void Battery::setCells(int count) {
  fullVolt = fullVolt * count / cells;
  emptyVolt = emptyVolt * count / cells;
  cells = count;
}

// Past empty the voltage goes on falling at the curve's slope there and then
// collapses ever faster, reaching 0 when the charge below empty is out.
double Battery::openCircuitVolt() const {
  const ChemistryPreset& preset = presetOf(chemistry);
  if (preset.hasCurve() && stateOfCharge < 0) {
    const double below = std::min(stateOfCharge / kDrainedCharge, 1.0);  // 0 at empty, 1 drained
    const double slopeDrop = (fullVolt - emptyVolt) * emptySlopeFraction(preset) * -kDrainedCharge;
    const double steady = std::clamp(slopeDrop, 0.0, emptyVolt);
    return std::max(0.0, emptyVolt - steady * below - (emptyVolt - steady) * below * below * below);
  }
  return std::max(0.0, emptyVolt + (fullVolt - emptyVolt) * curveFraction(preset, stateOfCharge));
}

double Battery::sourceVolt() const {
  return std::max(0.0, openCircuitVolt() - polarizationVolt - fastPolarizationVolt);
}

// Larger at the start of a discharge from full by the chemistry's dip, which
// fades over the first kStartDipCharge drawn.
double Battery::slowPolarizationOhm() const {
  const ChemistryPreset& preset = presetOf(chemistry);
  if (capacityAh <= 0) return 0;
  const double dip = 1 + preset.startDip * std::exp(-(1 - stateOfCharge) / kStartDipCharge);
  return cells * cellPolarizationVolt(preset, stateOfCharge) * dip / (capacityAh * kPolarizationRate);
}

// The resistance's drop is the larger of what the current costs now and what the
// current at the switch-off cost and has not recovered yet.
double Battery::terminalVolt(double amps) const {
  return std::max(0.0, sourceVolt() - std::max(amps * resistanceOhm, heldDropVolt));
}

double Battery::shortCircuitAmps() const {
  const double source = sourceVolt();
  if (heldDropVolt >= source) return 0;
  if (resistanceOhm <= 0) return std::numeric_limits<double>::infinity();
  return source / resistanceOhm;
}

double Battery::ampsForPower(double watts) const {
  const double source = sourceVolt();
  const double heldVolt = source - heldDropVolt;
  if (watts <= 0 || heldVolt <= 0) return 0;
  // Below the current whose drop equals the held one the voltage stays put.
  const double flatAmps = watts / heldVolt;
  if (flatAmps * resistanceOhm <= heldDropVolt) return flatAmps;
  // watts = (source - I r) I, the smaller root; past the maximum power point take the peak.
  const double disc = source * source - 4 * resistanceOhm * watts;
  const double amps = disc <= 0 ? source / (2 * resistanceOhm) : (source - std::sqrt(disc)) / (2 * resistanceOhm);
  return std::max(amps, heldDropVolt / resistanceOhm);
}

double Battery::ampsForResistance(double ohms) const {
  if (ohms <= 0) return shortCircuitAmps();
  const double source = sourceVolt();
  return std::min(source / (ohms + resistanceOhm), std::max(0.0, source - heldDropVolt) / ohms);
}

void Battery::settlePolarizations(double amps, double batterySeconds) {
  polarizationVolt = settledFor(polarizationVolt, amps * slowPolarizationOhm(), batterySeconds, recoverySeconds);
  fastPolarizationVolt = settledFor(fastPolarizationVolt, amps * fastPolarizationOhm, batterySeconds, fastTauSeconds);
}

void Battery::discharge(double amps, double seconds) {
  if (seconds <= 0) return;
  const double batterySeconds = seconds * speedup;
  heldDropVolt = 0;
  settlePolarizations(amps, batterySeconds);
  heat.run(amps, resistanceOhm, batterySeconds);
  if (amps <= 0 || capacityAh <= 0) return;
  const double floor = presetOf(chemistry).hasCurve() ? kDrainedCharge : 0.0;
  stateOfCharge = std::max(floor, stateOfCharge - amps * batterySeconds / (capacityAh * 3600.0));
}

// A cell's ohmic drop goes with its current, at once: a preset's climb after the
// switch-off is its polarizations settling back. A linear battery has none, so
// it holds the drop instead and lets that climb back with the recovery time
// constant.
void Battery::holdDrop(double amps) {
  if (presetOf(chemistry).hasCurve()) return;
  heldDropVolt = std::max(heldDropVolt, amps * resistanceOhm);
}

void Battery::rest(double seconds) {
  if (seconds <= 0) return;
  const double batterySeconds = seconds * speedup;
  heldDropVolt = settledFor(heldDropVolt, 0, batterySeconds, recoverySeconds);
  settlePolarizations(0, batterySeconds);
  heat.run(0, resistanceOhm, batterySeconds);
}

}  // namespace kelvora::loadsim
