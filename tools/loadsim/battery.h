#pragma once

#include "loadsim/cell_heat.h"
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
// charge. Under a current its terminal voltage is lower by three drops: the
// ohmic resistance's, which follows the current at once, both ways; a fast
// polarization of fastPolarizationOhm per ampere, which settles toward its value
// for the current with fastTauSeconds, both ways, so that a short pulse of
// current reads a little more than the ohmic figure; and the chemistry's slow
// polarization, which settles with the recovery time constant. When the load
// switches off, a preset's cell loses the ohmic drop at once and climbs back to
// its resting voltage as the polarizations settle back (a rest reads the open-
// circuit voltage only after some recovery time constants); a linear battery,
// without polarizations, holds the ohmic drop and lets it climb back with the
// recovery time constant. speedup makes the charge run out, and the voltage
// settle, that many times faster than real time.
struct Battery {
  double capacityAh = 10.0;  // drawn from full to empty
  double fullVolt = 12.6;
  double emptyVolt = 10.0;
  double resistanceOhm = 0.05;     // ohmic
  double fastPolarizationOhm = 0;  // settled drop per ampere
  double fastTauSeconds = 0;       // battery time; 0 settles at once
  double speedup = 1.0;
  double recoverySeconds = 5.0;  // battery time
  // 1 full .. 0 empty; a preset chemistry goes on down to kDrainedCharge, a
  // linear battery holds at 0.
  double stateOfCharge = 1.0;
  Chemistry chemistry = Chemistry::Linear;
  int cells = 1;
  double heldDropVolt = 0;          // a linear battery's drop at the switch-off, not recovered yet
  double polarizationVolt = 0;      // the slow polarization as it stands
  double fastPolarizationVolt = 0;  // the fast one as it stands
  CellHeat heat;                    // warmed by the current through resistanceOhm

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
  // The slow polarization's settled drop per ampere at the present state of
  // charge; 0 for Linear.
  double slowPolarizationOhm() const;
  // While the load draws: takes the charge of `amps` flowing for `seconds` of
  // real time and lets the polarizations settle toward their values for it.
  void discharge(double amps, double seconds);
  // The load switches off from `amps`: a linear battery keeps their drop through
  // the resistance; a preset's cell loses it.
  void holdDrop(double amps);
  // While the load is off: lets the held drop and the polarizations recover for
  // `seconds` of real time.
  void rest(double seconds);

 private:
  // The voltage behind the internal resistance: the resting voltage less the
  // polarizations.
  double sourceVolt() const;
  // Both polarizations settle toward their values for `amps` over `batterySeconds`.
  void settlePolarizations(double amps, double batterySeconds);
};

}  // namespace kelvora::loadsim
