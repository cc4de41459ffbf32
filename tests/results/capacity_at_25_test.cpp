#include "results/capacity_at_25.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "support/case_names.h"

namespace kelvora {
namespace {

// A 100 Ah cell: 10 A is its 10-hour rate, 100 A its 1-hour rate, and
// 100 / √10 A the rate of √10 hours, halfway between them on log10 of the hours.
const double kHalfwayAmps = 100 / std::sqrt(10.0);

struct CorrectionCase {
  const char* name;
  double capacityAh;
  double celsius;
  double meanAmps;
  double ratedAh;
  std::optional<double> lambda;  // nothing: no correction
  double at25Ah;
};

class Corrections : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(Corrections, GiveTheHandWorkedFigure) {
  const CorrectionCase& c = GetParam();
  const std::optional<CapacityAt25> got = capacityAt25(c.capacityAh, c.celsius, c.meanAmps, c.ratedAh);
  ASSERT_EQ(got.has_value(), c.lambda.has_value());
  if (!got) return;
  EXPECT_NEAR(got->lambda, *c.lambda, 1e-7);
  EXPECT_NEAR(got->ah, c.at25Ah, 0.0005);
  EXPECT_EQ(got->celsius, c.celsius);
}

INSTANTIATE_TEST_SUITE_P(Cases, Corrections,
                         ::testing::Values(
                             // 100 / (1 + 0.006 × 5) = 100 / 1.03
                             CorrectionCase{"ten hour rate warm", 100, 30, 10, 100, 0.006, 97.087},
                             // 100 / (1 − 0.006 × 5) = 100 / 0.97
                             CorrectionCase{"ten hour rate cool", 100, 20, 10, 100, 0.006, 103.093},
                             // 100 / (1 + 0.01 × 10) = 100 / 1.1
                             CorrectionCase{"one hour rate", 100, 35, 100, 100, 0.01, 90.909},
                             CorrectionCase{"at 25 unchanged", 100, 25, 100, 100, 0.01, 100},
                             // 20 h and half an hour: the fixed coefficients hold beyond their rates.
                             CorrectionCase{"slower than ten hours", 100, 30, 5, 100, 0.006, 97.087},
                             CorrectionCase{"faster than one hour", 100, 35, 200, 100, 0.01, 90.909},
                             // λ = 0.01 − 0.004 × 0.5 = 0.008; 100 / (1 + 0.008 × 5) = 100 / 1.04
                             CorrectionCase{"between the rates", 100, 30, kHalfwayAmps, 100, 0.008, 96.154},
                             // The rating names the rate: 100 Ah at 10 A is the 10-hour rate, though
                             // the cell gave only 80 Ah (8 h). 80 / 1.03
                             CorrectionCase{"rate from the rating", 80, 30, 10, 100, 0.006, 77.670},
                             // No rating: the capacity over the current, 8 h, log10 8 = 0.90309;
                             // λ = 0.01 − 0.004 × 0.90309 = 0.0063876; 80 / (1 + 0.0063876 × 5) = 80 / 1.031938
                             CorrectionCase{"rate from the capacity", 80, 30, 10, 0, 0.0063876, 77.524},
                             // 1 + 0.01 × (−75 − 25) = 0, and below it negative: no correction.
                             CorrectionCase{"denominator zero", 100, -75, 100, 100, std::nullopt, 0},
                             CorrectionCase{"denominator negative", 100, -90, 100, 100, std::nullopt, 0},
                             CorrectionCase{"no current", 100, 30, 0, 100, std::nullopt, 0},
                             CorrectionCase{"no capacity and no rating", 0, 30, 10, 0, std::nullopt, 0}),
                         test::RowName{});

}  // namespace
}  // namespace kelvora
