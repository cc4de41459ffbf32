#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/numbers.h"

namespace kelvora {
namespace {

TEST(FormatPlain, FifteenSignificantDigitsWithoutTrailingZeros) {
  EXPECT_EQ(formatPlain(12.5), "12.5");
  EXPECT_EQ(formatPlain(30), "30");
  EXPECT_EQ(formatPlain(-7.25), "-7.25");
  EXPECT_EQ(formatPlain(0.1 + 0.2), "0.3");
  EXPECT_EQ(formatPlain(123456789.123456789), "123456789.123457");
  EXPECT_EQ(formatPlain(1e20), "1e+20");
}

TEST(FormatPlain, ZeroAndNonFiniteValuesGiveAnUnsignedZero) {
  EXPECT_EQ(formatPlain(-0.0), "0");
  EXPECT_EQ(formatPlain(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(formatPlain(-std::numeric_limits<double>::infinity()), "0");
}

}  // namespace
}  // namespace kelvora
