#include "loadsim/pulse_figure.h"

#include <cmath>

namespace kelvora::loadsim {
namespace {

// The share of its settled value a drop with time constant `tau` reaches in `seconds`.
double risenShare(double seconds, double tau) { return tau > 0 ? 1 - std::exp(-seconds / tau) : 1; }

}  // namespace

double expectedPulseMilliohm(const Battery& battery, double pulseSeconds) {
  const double t = pulseSeconds * battery.speedup;
  const double ohm = battery.resistanceOhm + battery.fastPolarizationOhm * risenShare(t, battery.fastTauSeconds) +
                     battery.slowPolarizationOhm() * risenShare(t, battery.recoverySeconds);
  return ohm * 1000;
}

}  // namespace kelvora::loadsim
