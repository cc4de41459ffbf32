/*
 * Corrects a measured capacity to the reference temperature with a coefficient that depends on the
 * discharge rate.
 */
#include "results/capacity_at_25.h"

#include <algorithm>
#include <cmath>

namespace kelvora {
namespace {

constexpr double kSlowLambda = 0.006;  // the 10-hour rate and slower
constexpr double kFastLambda = 0.01;   // the 1-hour rate and faster
constexpr double kReferenceCelsius = 25;

}  // namespace

double leadAcidLambda(double rateHours) {
  const double toward10 = std::clamp(std::log10(rateHours), 0.0, 1.0);
  return kFastLambda + (kSlowLambda - kFastLambda) * toward10;
}

std::optional<CapacityAt25> capacityAt25(double capacityAh, double celsius, double meanAmps, double ratedAh) {
  const double rateAh = ratedAh > 0 ? ratedAh : capacityAh;
  // Written as !(x > 0) so that NaN is refused along with zero and negative values.
  if (!(meanAmps > 0) || !(rateAh > 0) || !std::isfinite(celsius)) return std::nullopt;
  const double lambda = leadAcidLambda(rateAh / meanAmps);
  // At the 10-hour rate and 15 °C this is 0.94, so 8 Ah become about 8.51 Ah.
  const double denominator = 1 + lambda * (celsius - kReferenceCelsius);
  if (!(denominator > 0)) return std::nullopt;
  return CapacityAt25{celsius, lambda, capacityAh / denominator};
}

}  // namespace kelvora
