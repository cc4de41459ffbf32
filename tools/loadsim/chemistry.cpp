#include "loadsim/chemistry.h"

#include <algorithm>
#include <array>

#include "core/numbers.h"

namespace kelvora::loadsim {
namespace {

// Typical resting voltages of one cell after a slow discharge.
constexpr std::array<CurvePoint, 12> kLiIon{{{0.00, 3.00},
                                             {0.05, 3.38},
                                             {0.10, 3.52},
                                             {0.20, 3.63},
                                             {0.30, 3.68},
                                             {0.40, 3.72},
                                             {0.50, 3.77},
                                             {0.60, 3.83},
                                             {0.70, 3.90},
                                             {0.80, 3.98},
                                             {0.90, 4.06},
                                             {1.00, 4.20}}};
constexpr std::array<CurvePoint, 13> kLiFePO4{{{0.00, 2.50},
                                               {0.05, 3.00},
                                               {0.10, 3.15},
                                               {0.20, 3.22},
                                               {0.30, 3.25},
                                               {0.40, 3.27},
                                               {0.50, 3.29},
                                               {0.60, 3.30},
                                               {0.70, 3.31},
                                               {0.80, 3.33},
                                               {0.90, 3.35},
                                               {0.95, 3.40},
                                               {1.00, 3.60}}};
constexpr std::array<CurvePoint, 12> kLeadAcid{{{0.00, 1.750},
                                                {0.05, 1.870},
                                                {0.10, 1.910},
                                                {0.20, 1.945},
                                                {0.30, 1.970},
                                                {0.40, 1.990},
                                                {0.50, 2.010},
                                                {0.60, 2.030},
                                                {0.70, 2.050},
                                                {0.80, 2.070},
                                                {0.90, 2.090},
                                                {1.00, 2.120}}};
constexpr std::array<CurvePoint, 13> kNiMH{{{0.00, 1.000},
                                            {0.05, 1.140},
                                            {0.10, 1.180},
                                            {0.20, 1.210},
                                            {0.30, 1.225},
                                            {0.40, 1.235},
                                            {0.50, 1.245},
                                            {0.60, 1.255},
                                            {0.70, 1.265},
                                            {0.80, 1.280},
                                            {0.90, 1.310},
                                            {0.95, 1.340},
                                            {1.00, 1.400}}};

const std::array<ChemistryPreset, 5> kPresets{{{Chemistry::Linear, "linear", {}, 1},
                                               {Chemistry::LiIon, "li-ion", kLiIon, 3},
                                               {Chemistry::LiFePO4, "lifepo4", kLiFePO4, 4},
                                               {Chemistry::LeadAcid, "lead-acid", kLeadAcid, 6},
                                               {Chemistry::NiMH, "nimh", kNiMH, 10}}};

std::string range(double full, double empty) {
  return formatNumber(full, Pattern::Fixed2) + " to " + formatNumber(empty, Pattern::Fixed2) + " V";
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
// (Fritsch-Butland), so that the interpolation between points rises as the
// points do and bends smoothly instead of kinking at each of them.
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

double cellVoltAt(const ChemistryPreset& preset, double stateOfCharge) {
  const std::span<const CurvePoint> c = preset.curve;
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
  return (cellVoltAt(preset, stateOfCharge) - preset.cellEmptyVolt()) /
         (preset.cellFullVolt() - preset.cellEmptyVolt());
}

std::string chemistryHelp() {
  std::string text;
  for (const ChemistryPreset& p : kPresets) {
    std::string name(p.name);
    name.resize(12, ' ');
    text += "  " + name;
    if (!p.hasCurve()) {
      text += "straight from full to empty as given (the default)\n";
      continue;
    }
    const int n = p.typicalCells;
    text += range(p.cellFullVolt(), p.cellEmptyVolt()) + " a cell; cells=" + formatNumber(std::int64_t{n}, Pattern::Whole) +
            ": " + range(n * p.cellFullVolt(), n * p.cellEmptyVolt()) + "\n";
  }
  return text;
}

}  // namespace kelvora::loadsim
