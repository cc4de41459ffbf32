#include <gtest/gtest.h>

#include <limits>

#include "core/numbers.h"

namespace kelvora {
namespace {

TEST(FormatShortDecimal, PlainTextWithFifteenSignificantDigitsAtMost) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {30, "30"},
      {12.345, "12.345"},
      {0.5, "0.5"},
      {-0.001, "-0.001"},
      {10.5, "10.5"},
      {0.1, "0.1"},  // not 0.1000000000000000055...
      {2.675, "2.675"},
      {300, "300"},
      {1e20, "100000000000000000000"},
      {1.5e-7, "0.00000015"},
      {123456789012345, "123456789012345"},
      {1234567890123456, "1234567890123460"},
      {0.123456789012345678, "0.123456789012346"},
      {99999.99999999999, "100000"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatShortDecimal(c.value), c.text) << c.text;
}

TEST(FormatShortDecimal, ReadsBackUnchangedForValuesOfFifteenDigits) {
  for (double v : {0.1, 12.3456789012345, 299.999999999999, 0.000123456789012345, 987654321.012345, -4.2, 1e-300,
                   1.79769313486231e308}) {
    const std::string text = formatShortDecimal(v);
    double back = 0;
    ASSERT_TRUE(parseDecimal(text, back)) << text;
    EXPECT_EQ(back, v) << text;
  }
}

}  // namespace
}  // namespace kelvora
