#pragma once

#include "loadsim/chemistry.h"

namespace kelvora::loadsim {

// A battery of a preset chemistry holds this much charge below empty, as a share
// of its capacity; over it the voltage collapses to 0.
inline constexpr double kDrainedCharge = -0.05;

// The share of the capacity over which lead-acid's dip at the start of a
// discharge from full fades.
inline constexpr double kStartDipCharge = 0.01;

// A battery on one load: its resting (open-circuit) voltage follows its
// chemistry's curve (or a straight line) from full to empty with the state of
// charge. Under a current its terminal voltage is lower by the internal
// resistance's drop and by the chemistry's polarization, which settles toward
// its value for the current with the recovery time constant. Once the current
// falls, the resistance's drop climbs back with that time constant too, and so
// does the polarization, back to the resting voltage. speedup makes the charge
// run out, and the voltage settle, that many times faster than real time.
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
  double heldDropVolt = 0;      // the resistance's drop not recovered yet
  double polarizationVolt = 0;  // the polarization as it stands

  // Takes the preset's curves and, for a preset with them, its full and empty
  // voltages for the battery's cells and its recovery time constant.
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
  // drops settle for that time.
  void discharge(double amps, double seconds);

 private:
  // The voltage behind the internal resistance: the resting voltage less the
  // polarization.
  double sourceVolt() const;
  // The polarization that `amps` settle to at the present state of charge.
  double settledPolarizationVolt(double amps) const;
};

}  // namespace kelvora::loadsim
