#pragma once

#include "loadsim/chemistry.h"

namespace kelvora::loadsim {

// A battery of a preset chemistry holds this much charge below empty, as a share
// of its capacity; over it the voltage collapses to 0.
inline constexpr double kDrainedCharge = -0.05;

// A battery on one load: its open-circuit voltage follows its chemistry's curve
// (or a straight line) from full to empty with the state of charge, and an
// internal resistance sits in series. Once the current falls, the voltage it
// cost climbs back with the recovery time constant. speedup makes the charge run
// out, and the voltage recover, that many times faster than real time.
struct Battery {
  double capacityAh = 10.0;  // drawn from full to empty
  double fullVolt = 12.6;
  double emptyVolt = 10.0;
  double resistanceOhm = 0.05;
  double speedup = 1.0;
  double recoverySeconds = 5.0;  // battery time
  // 1 full .. 0 empty; a preset chemistry goes on down to kDrainedCharge, a
  // linear battery holds at 0.
  double stateOfCharge = 1.0;
  Chemistry chemistry = Chemistry::Linear;
  int cells = 1;
  double heldDropVolt = 0;  // the drop below the open-circuit voltage not recovered yet

  // Takes the preset's curve and, for a preset with one, its full and empty
  // voltages for the battery's cells.
  void setChemistry(Chemistry preset);
  // Cells in series: the full and empty voltages scale with their number.
  void setCells(int count);

  double openCircuitVolt() const;
  // Terminal voltage while `amps` flow out, never below 0.
  double terminalVolt(double amps) const;
  // The largest current the battery can give (terminal voltage 0).
  double shortCircuitAmps() const;
  // Current at which the battery delivers `watts`; the current of its maximum
  // power when it cannot deliver that much.
  double ampsForPower(double watts) const;
  // Current through a resistance of `ohms` across the terminals.
  double ampsForResistance(double ohms) const;
  // Takes the charge of `amps` flowing for `seconds` of real time and lets the
  // voltage recover for that time.
  void discharge(double amps, double seconds);
};

}  // namespace kelvora::loadsim
