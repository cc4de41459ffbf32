#include "loadsim/cell_heat.h"

#include <cmath>

namespace kelvora::loadsim {
namespace {

struct HeatPreset {
  Chemistry chemistry;
  double thermalOhm;
  double tauSeconds;
};

// A lead-acid block is a large mass slow to warm; the small cells of the other
// chemistries warm and cool within minutes but rise more per watt.
constexpr HeatPreset kHeatPresets[] = {
    {Chemistry::Linear, 2.0, 600},    {Chemistry::LiIon, 10.0, 300}, {Chemistry::LiFePO4, 6.0, 420},
    {Chemistry::LeadAcid, 1.5, 1200}, {Chemistry::NiMH, 12.0, 240},
};

}  // namespace

CellHeat presetHeat(Chemistry preset) {
  CellHeat heat;
  for (const HeatPreset& p : kHeatPresets) {
    if (p.chemistry != preset) continue;
    heat.thermalOhm = p.thermalOhm;
    heat.tauSeconds = p.tauSeconds;
  }
  return heat;
}

// Over a stretch of constant current the rise settles exponentially toward its
// steady value, so any length of stretch is exact, however long the loop slept.
void CellHeat::run(double amps, double ohms, double seconds) {
  if (seconds <= 0) return;
  const double steady = steadyRise(amps, ohms);
  riseKelvin = tauSeconds > 0 ? steady + (riseKelvin - steady) * std::exp(-seconds / tauSeconds) : steady;
}

}  // namespace kelvora::loadsim
