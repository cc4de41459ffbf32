#pragma once
#include <optional>

#include "core/test_options.h"

namespace kelvora {

// The temperature coefficient of a lead-acid capacity for a discharge of
// `rateHours`: 0.006 /°C at the 10-hour rate and slower, 0.01 /°C at the
// 1-hour rate and faster, and between them linear in log10 of the hours
// (0.008 at √10 ≈ 3.16 h), so that the two fixed rates join without a step.
double leadAcidLambda(double rateHours);

// The capacity `capacityAh` of a lead-acid cell discharged at `celsius`,
// corrected to 25 °C: C25 = C / (1 + λ(T − 25)). The rate's hours are the
// rated capacity over the test's mean current when a rating is given (the rate
// the cell was tested at, whatever it gave), else the capacity over the mean
// current (the test's length). Nothing when there is no rate (no capacity or
// no current) or when the temperature lies so far below 25 °C that
// 1 + λ(T − 25) is zero or less: no figure rather than a wrong one.
std::optional<CapacityAt25> capacityAt25(double capacityAh, double celsius, double meanAmps, double ratedAh);

}  // namespace kelvora
