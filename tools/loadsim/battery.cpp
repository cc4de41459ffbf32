#include "loadsim/battery.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvora::loadsim {

double Battery::openCircuitVolt() const {
  const double soc = std::clamp(stateOfCharge, 0.0, 1.0);
  return std::max(0.0, emptyVolt + (fullVolt - emptyVolt) * soc);
}

double Battery::terminalVolt(double amps) const {
  return std::max(0.0, openCircuitVolt() - amps * resistanceOhm);
}

double Battery::shortCircuitAmps() const {
  if (resistanceOhm <= 0) return std::numeric_limits<double>::infinity();
  return openCircuitVolt() / resistanceOhm;
}

double Battery::ampsForPower(double watts) const {
  const double ocv = openCircuitVolt();
  if (watts <= 0 || ocv <= 0) return 0;
  if (resistanceOhm <= 0) return watts / ocv;
  // watts = (ocv - I r) I, the smaller root; past the maximum power point take the peak.
  const double disc = ocv * ocv - 4 * resistanceOhm * watts;
  if (disc <= 0) return ocv / (2 * resistanceOhm);
  return (ocv - std::sqrt(disc)) / (2 * resistanceOhm);
}

void Battery::discharge(double amps, double seconds) {
  if (amps <= 0 || seconds <= 0 || capacityAh <= 0) return;
  stateOfCharge = std::max(0.0, stateOfCharge - amps * seconds * speedup / (capacityAh * 3600.0));
}

}  // namespace kelvora::loadsim
