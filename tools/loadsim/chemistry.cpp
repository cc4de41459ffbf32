#include "loadsim/chemistry.h"

#include <algorithm>
#include <array>

#include "core/numbers.h"

namespace kelvora::loadsim {
namespace {

// Typical resting voltages of one cell, 0 being the charge left when a
// discharge at C/5 to C/7 meets the usual end voltage, and the drop below them
// a cell settles to under a current of C/5.
constexpr std::array<CurvePoint, 12> kLiIon{{{0.00, 3.35},
                                             {0.05, 3.47},
                                             {0.10, 3.55},
                                             {0.20, 3.62},
                                             {0.30, 3.67},
                                             {0.40, 3.72},
                                             {0.50, 3.77},
                                             {0.60, 3.84},
                                             {0.70, 3.92},
                                             {0.80, 4.00},
                                             {0.90, 4.08},
                                             {1.00, 4.20}}};
constexpr std::array<CurvePoint, 6> kLiIonDrop{
    {{0.00, 0.360}, {0.03, 0.170}, {0.07, 0.090}, {0.15, 0.055}, {0.50, 0.045}, {1.00, 0.045}}};
constexpr std::array<CurvePoint, 13> kLiFePO4{{{0.00, 2.90},
                                               {0.05, 3.10},
                                               {0.10, 3.20},
                                               {0.20, 3.25},
                                               {0.30, 3.27},
                                               {0.40, 3.29},
                                               {0.50, 3.30},
                                               {0.60, 3.31},
                                               {0.70, 3.32},
                                               {0.80, 3.33},
                                               {0.90, 3.34},
                                               {0.95, 3.35},
                                               {1.00, 3.40}}};
constexpr std::array<CurvePoint, 5> kLiFePO4Drop{
    {{0.00, 0.420}, {0.03, 0.180}, {0.08, 0.070}, {0.20, 0.040}, {1.00, 0.035}}};
constexpr std::array<CurvePoint, 12> kLeadAcid{{{0.00, 1.955},
                                                {0.05, 1.968},
                                                {0.10, 1.980},
                                                {0.20, 1.998},
                                                {0.30, 2.015},
                                                {0.40, 2.032},
                                                {0.50, 2.048},
                                                {0.60, 2.063},
                                                {0.70, 2.078},
                                                {0.80, 2.092},
                                                {0.90, 2.105},
                                                {1.00, 2.120}}};
constexpr std::array<CurvePoint, 7> kLeadAcidDrop{
    {{0.00, 0.300}, {0.02, 0.175}, {0.05, 0.105}, {0.10, 0.070}, {0.20, 0.066}, {0.50, 0.065}, {1.00, 0.064}}};
constexpr std::array<CurvePoint, 13> kNiMH{{{0.00, 1.150},
                                            {0.05, 1.200},
                                            {0.10, 1.230},
                                            {0.20, 1.250},
                                            {0.30, 1.260},
                                            {0.40, 1.270},
                                            {0.50, 1.280},
                                            {0.60, 1.290},
                                            {0.70, 1.300},
                                            {0.80, 1.310},
                                            {0.90, 1.330},
                                            {0.95, 1.360},
                                            {1.00, 1.400}}};
constexpr std::array<CurvePoint, 5> kNiMHDrop{
    {{0.00, 0.160}, {0.03, 0.080}, {0.08, 0.045}, {0.20, 0.035}, {1.00, 0.035}}};

// The resistances are a cell's DC figures of the usual sizes: an 18650-class
// li-ion cell, a 26650-class LiFePO4 cell, an AA NiMH cell, and a lead-acid cell
// of a 12 V 7 Ah block (six of them about 24 mohm). Linear's 50 mohm is the whole
// battery's, the emulator's default.
// clang-format off
const std::array<ChemistryPreset, 5> kPresets{{
    // chemistry           name         curve      polarization  dip  recovery  end   cells  r     rp   tau
    {Chemistry::Linear,   "linear",    {},        {},           0,   0,  0,    1,  50,  0,   0},
    {Chemistry::LiIon,    "li-ion",    kLiIon,    kLiIonDrop,   0,   60, 3.00, 3,  35,  7,   3},
    {Chemistry::LiFePO4,  "lifepo4",   kLiFePO4,  kLiFePO4Drop, 0,   60, 2.50, 4,  15,  3,   4},
    {Chemistry::LeadAcid, "lead-acid", kLeadAcid, kLeadAcidDrop, 1.0, 60, 1.75, 6, 4.0, 0.6, 5},
    {Chemistry::NiMH,     "nimh",      kNiMH,     kNiMHDrop,    0,   60, 1.00, 10, 25,  5,   2},
}};
// clang-format on

std::string volts(double v) { return formatNumber(v, Pattern::Fixed2); }

std::string paddedName(const ChemistryPreset& p) {
  std::string name(p.name);
  name.resize(12, ' ');
  return "  " + name;
}

}  // namespace

std::span<const ChemistryPreset> chemistryPresets() { return kPresets; }

const ChemistryPreset& presetOf(Chemistry chemistry) {
  for (const ChemistryPreset& p : kPresets)
    if (p.chemistry == chemistry) return p;
  return kPresets.front();
}

namespace {

// The curve's slope at point i, from the slopes of its neighbouring segments
// (Fritsch-Butland), so that the interpolation between points rises or falls as
// the points do and bends smoothly instead of kinking at each of them.
double slopeAt(std::span<const CurvePoint> c, std::size_t i) {
  const auto secant = [&c](std::size_t k) {
    return (c[k + 1].cellVolt - c[k].cellVolt) / (c[k + 1].stateOfCharge - c[k].stateOfCharge);
  };
  if (i == 0) return secant(0);
  if (i + 1 == c.size()) return secant(i - 1);
  const double d0 = secant(i - 1);
  const double d1 = secant(i);
  if (d0 * d1 <= 0) return 0;
  const double h0 = c[i].stateOfCharge - c[i - 1].stateOfCharge;
  const double h1 = c[i + 1].stateOfCharge - c[i].stateOfCharge;
  return 3 * (h0 + h1) / ((2 * h1 + h0) / d0 + (h1 + 2 * h0) / d1);
}

double cellVoltAt(std::span<const CurvePoint> c, double stateOfCharge) {
  const double soc = std::clamp(stateOfCharge, 0.0, 1.0);
  std::size_t i = 0;
  while (i + 2 < c.size() && c[i + 1].stateOfCharge < soc) ++i;
  const double h = c[i + 1].stateOfCharge - c[i].stateOfCharge;
  const double t = (soc - c[i].stateOfCharge) / h;
  const double t2 = t * t;
  const double t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * c[i].cellVolt + (t3 - 2 * t2 + t) * h * slopeAt(c, i) +
         (-2 * t3 + 3 * t2) * c[i + 1].cellVolt + (t3 - t2) * h * slopeAt(c, i + 1);
}

}  // namespace

double emptySlopeFraction(const ChemistryPreset& preset) {
  if (!preset.hasCurve()) return 1;
  return slopeAt(preset.curve, 0) / (preset.cellFullVolt() - preset.cellEmptyVolt());
}

double curveFraction(const ChemistryPreset& preset, double stateOfCharge) {
  if (!preset.hasCurve()) return std::clamp(stateOfCharge, 0.0, 1.0);
  return (cellVoltAt(preset.curve, stateOfCharge) - preset.cellEmptyVolt()) /
         (preset.cellFullVolt() - preset.cellEmptyVolt());
}

double cellPolarizationVolt(const ChemistryPreset& preset, double stateOfCharge) {
  if (preset.polarization.empty()) return 0;
  return cellVoltAt(preset.polarization, stateOfCharge);
}

std::string chemistryHelp() {
  std::string text;
  for (const ChemistryPreset& p : kPresets) {
    text += paddedName(p);
    if (!p.hasCurve()) {
      text += "straight from full to empty as given (the default)\n";
      continue;
    }
    const int n = p.typicalCells;
    text += volts(p.cellFullVolt()) + " to " + volts(p.cellEmptyVolt()) + " V a cell at rest, end " +
            volts(p.endCellVolt) + " V; cells=" + formatNumber(std::int64_t{n}, Pattern::Whole) + ": " +
            volts(n * p.cellFullVolt()) + " to " + volts(n * p.cellEmptyVolt()) + " V, end " +
            volts(n * p.endCellVolt) + " V\n";
  }
  return text;
}

PackResistance presetResistance(const ChemistryPreset& preset, int cells) {
  const double perCell = preset.hasCurve() ? cells / 1000.0 : 1 / 1000.0;
  return {preset.ohmicMilliohm * perCell, preset.fastPolarizationMilliohm * perCell, preset.fastTauSeconds};
}

std::string resistanceHelp() {
  std::string text;
  for (const ChemistryPreset& p : kPresets) {
    text += paddedName(p) + "r " + formatShortDecimal(p.ohmicMilliohm) + " mohm, rp " +
            formatShortDecimal(p.fastPolarizationMilliohm) + " mohm, tau " + formatShortDecimal(p.fastTauSeconds) +
            " s" + (p.hasCurve() ? " a cell" : " for the battery whatever its cells (the default)") + "\n";
  }
  return text;
}

}  // namespace kelvora::loadsim
