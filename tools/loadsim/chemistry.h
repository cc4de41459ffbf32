#pragma once
#include <span>
#include <string>
#include <string_view>

namespace kelvora::loadsim {

enum class Chemistry { Linear, LiIon, LiFePO4, LeadAcid, NiMH };

// One point of a cell's open-circuit voltage against its state of charge.
struct CurvePoint {
  double stateOfCharge;  // 0 empty .. 1 full
  double cellVolt;
};

// A battery chemistry: the typical open-circuit voltage of one cell from empty
// to full, with the long plateau and the knee near empty. Linear has no curve:
// its voltage runs straight between the battery's full and empty voltages and
// holds at empty once the charge is out.
struct ChemistryPreset {
  Chemistry chemistry;
  std::string_view name;
  std::span<const CurvePoint> curve;  // by rising state of charge, 0 first and 1 last
  int typicalCells;                   // of a common pack, for the help text
  double cellFullVolt() const { return curve.back().cellVolt; }
  double cellEmptyVolt() const { return curve.front().cellVolt; }
  bool hasCurve() const { return !curve.empty(); }
};

std::span<const ChemistryPreset> chemistryPresets();
const ChemistryPreset& presetOf(Chemistry chemistry);

// Where between the empty (0) and the full (1) voltage the open-circuit voltage
// of a state of charge 0..1 lies, interpolated smoothly through the curve.
double curveFraction(const ChemistryPreset& preset, double stateOfCharge);
// The slope of curveFraction at empty, per unit of state of charge.
double emptySlopeFraction(const ChemistryPreset& preset);

// One line per preset with its cell's voltage range, for the help text.
std::string chemistryHelp();

}  // namespace kelvora::loadsim
