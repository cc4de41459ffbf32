#include "core/numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace kelvora {
namespace {

struct FormatCase {
  double value;
  Pattern pattern;
  const char* text;
  friend std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << c.value << " -> " << c.text;
  }
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesPatternRoundingHalfAwayFromZeroOnTheDecimalValue) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(formatNumber(c.value, c.pattern), c.text) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatNumberTest,
    ::testing::Values(
        // The double nearest 2.675 lies below it; the decimal value rounds up.
        FormatCase{2.675, Pattern::Fixed2, "2.68"}, FormatCase{1.0005, Pattern::Fixed3, "1.001"},
        FormatCase{-0.0004, Pattern::Fixed3, "0.000"}, FormatCase{-0.0005, Pattern::Fixed3, "-0.001"},
        FormatCase{-2.675, Pattern::Fixed2, "-2.68"}, FormatCase{0.5, Pattern::Fixed3, "0.500"},
        FormatCase{12.34, Pattern::Fixed1, "12.3"}, FormatCase{5, Pattern::Fixed2, "5.00"},
        FormatCase{0, Pattern::Fixed3, "0.000"}, FormatCase{9.9995, Pattern::Fixed3, "10.000"},
        FormatCase{999.95, Pattern::Fixed1, "1000.0"}, FormatCase{123456.789, Pattern::Fixed2, "123456.79"},
        FormatCase{1e20, Pattern::Fixed1, "100000000000000000000.0"},
        FormatCase{1e-20, Pattern::Fixed3, "0.000"}, FormatCase{0.5, Pattern::Whole, "1"},
        FormatCase{2.5, Pattern::Whole, "3"}, FormatCase{-2.5, Pattern::Whole, "-3"},
        FormatCase{0.4, Pattern::Whole, "0"}, FormatCase{7, Pattern::Digits2, "07"},
        FormatCase{7, Pattern::Digits3, "007"}, FormatCase{1234, Pattern::Digits3, "1234"},
        FormatCase{59.5, Pattern::Digits2, "60"}, FormatCase{std::numeric_limits<double>::quiet_NaN(),
                                                            Pattern::Fixed1, "0.0"}));

TEST(FormatNumber, WholeNumbersOfEveryPattern) {
  EXPECT_EQ(formatNumber(std::int64_t{0}, Pattern::Digits2), "00");
  EXPECT_EQ(formatNumber(std::int64_t{5}, Pattern::Digits3), "005");
  EXPECT_EQ(formatNumber(std::int64_t{100}, Pattern::Whole), "100");
  EXPECT_EQ(formatNumber(std::int64_t{-3}, Pattern::Fixed1), "-3.0");
  EXPECT_EQ(formatNumber(std::numeric_limits<std::int64_t>::min(), Pattern::Whole), "-9223372036854775808");
}

TEST(ParseDecimal, ReadsPlainDecimalsAndRejectsTheRest) {
  double v = -1;
  EXPECT_TRUE(parseDecimal("12.345", v));
  EXPECT_DOUBLE_EQ(v, 12.345);
  EXPECT_TRUE(parseDecimal(".5", v));
  EXPECT_DOUBLE_EQ(v, 0.5);
  EXPECT_TRUE(parseDecimal("-0.25", v));
  EXPECT_DOUBLE_EQ(v, -0.25);
  EXPECT_TRUE(parseDecimal("30", v));
  EXPECT_DOUBLE_EQ(v, 30);
  for (const char* bad : {"", "-", ".", "1.2.3", "1e5", " 1", "1 ", "abc", "0x10", "--1"}) {
    EXPECT_FALSE(parseDecimal(bad, v)) << bad;
  }
}

TEST(ParseDecimal, FormattedQuotientReadsBackAsTheNearestDouble) {
  double v = 0;
  ASSERT_TRUE(parseDecimal(formatNumber(12345 / 1000.0, Pattern::Fixed3), v));
  EXPECT_EQ(v, 12.345);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(roundHalfEvenInt32(2.5), 2);
  EXPECT_EQ(roundHalfEvenInt32(3.5), 4);
  EXPECT_EQ(roundHalfEvenInt32(-2.5), -2);
  EXPECT_EQ(roundHalfEvenInt32(-3.5), -4);
  EXPECT_EQ(roundHalfEvenInt32(2.4999), 2);
  EXPECT_EQ(roundHalfEvenInt32(0.25 * 10), 2);
  EXPECT_EQ(roundHalfEvenInt32(0.75 * 10), 8);
  EXPECT_EQ(roundHalfEvenInt32(1.5 * 1000), 1500);
}

TEST(RoundHalfEven, SaturatesOutsideTheRangeAndTakesNaNAsZero) {
  EXPECT_EQ(roundHalfEvenInt32(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(roundHalfEvenInt32(-1e12), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(roundHalfEvenInt32(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(roundHalfEvenInt64(1e30), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace kelvora
