#pragma once
#include <span>
#include <string>
#include <string_view>

namespace kelvora::loadsim {

enum class Chemistry { Linear, LiIon, LiFePO4, LeadAcid, NiMH };

// One point of a curve of one cell against its state of charge.
struct CurvePoint {
  double stateOfCharge;  // 0 empty .. 1 full
  double cellVolt;
};

// The current, as a share of the capacity an hour, that a chemistry's
// polarization curve is given for (C/5); the polarization grows with the current.
inline constexpr double kPolarizationRate = 0.2;

// A battery chemistry. Its curve is the resting (open-circuit) voltage of one
// cell from empty to full. Under a current a cell shows less: the internal
// resistance's drop at once and, settling over the recovery time, a
// polarization, nearly flat over the plateau and rising steeply toward empty,
// where the spent electrolyte and active material slow the reaction. That rise
// is the knee of a discharge curve: at the chemistry's usual rate the cell meets
// its usual end voltage close to empty, and climbs back to its resting voltage
// once the current stops. Linear has no curves: its voltage runs straight
// between the battery's full and empty voltages and holds at empty once the
// charge is out.
struct ChemistryPreset {
  Chemistry chemistry;
  std::string_view name;
  std::span<const CurvePoint> curve;         // resting voltage, by rising state of charge, 0 first and 1 last
  std::span<const CurvePoint> polarization;  // a cell's settled drop at kPolarizationRate, the same way
  // Lead-acid's dip at the start of a discharge from full (coup de fouet): the
  // polarization is this share larger at first and falls back to its curve
  // within the first percent or two of the charge.
  double startDip;
  double recoverySeconds;  // a typical time constant of the polarization
  double endCellVolt;      // the usual end voltage of a discharge, for the help text
  int typicalCells;        // of a common pack, for the help text
  // A cell's internal resistance (Linear's: the battery's): the ohmic part, whose
  // drop follows the current at once, and a fast polarization (charge transfer at
  // the electrodes) that settles toward its figure per ampere with its time
  // constant of a few seconds.
  double ohmicMilliohm;
  double fastPolarizationMilliohm;
  double fastTauSeconds;
  double cellFullVolt() const { return curve.back().cellVolt; }
  double cellEmptyVolt() const { return curve.front().cellVolt; }
  bool hasCurve() const { return !curve.empty(); }
};

std::span<const ChemistryPreset> chemistryPresets();
const ChemistryPreset& presetOf(Chemistry chemistry);

// Where between the empty (0) and the full (1) voltage the resting voltage of a
// state of charge 0..1 lies, interpolated smoothly through the curve.
double curveFraction(const ChemistryPreset& preset, double stateOfCharge);
// The slope of curveFraction at empty, per unit of state of charge.
double emptySlopeFraction(const ChemistryPreset& preset);
// A cell's settled polarization at kPolarizationRate for a state of charge,
// interpolated the same way and held at its empty value below empty; 0 for
// Linear.
double cellPolarizationVolt(const ChemistryPreset& preset, double stateOfCharge);

// A battery's internal resistance and fast polarization, as the r=, rp= and tau=
// keys give them.
struct PackResistance {
  double ohm;
  double fastPolarizationOhm;
  double fastTauSeconds;
};

// The preset's figures for `cells` in series: a cell's times the cells; Linear's
// are the battery's whatever its cells (0.05 ohm and no fast polarization).
PackResistance presetResistance(const ChemistryPreset& preset, int cells);

// One line per preset with its cell's resting voltages and end voltage, for
// the help text.
std::string chemistryHelp();
// One line per preset with its cell's r, rp and tau, for the help text.
std::string resistanceHelp();

}  // namespace kelvora::loadsim
