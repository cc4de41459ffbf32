#pragma once

#include "loadsim/chemistry.h"

namespace kelvora::loadsim {

// How a battery warms above its surroundings: a single body of heat capacity
// C = tau / Rth behind a thermal resistance Rth to the ambient. The current's
// I^2 r in its internal resistance heats it; it loses (T - ambient) / Rth. At a
// steady current the rise settles at I^2 r Rth, 63 % of the way after one time
// constant, and at rest it cools back toward the ambient with the same time
// constant. The rise is kept, not the temperature, so the ambient can be the
// thermometer's without the cell knowing it.
struct CellHeat {
  double thermalOhm = 2.0;    // Rth, K/W
  double tauSeconds = 600.0;  // Rth x C, battery time
  double riseKelvin = 0;      // above the ambient

  // `amps` flowing through `ohms` for `seconds` of battery time.
  void run(double amps, double ohms, double seconds);
  // The rise a steady `amps` through `ohms` settles at.
  double steadyRise(double amps, double ohms) const { return amps * amps * ohms * thermalOhm; }
};

// A preset's Rth and time constant for a battery of that chemistry, whatever
// its cells (a block is one body); Linear's are CellHeat's defaults.
CellHeat presetHeat(Chemistry preset);

}  // namespace kelvora::loadsim
