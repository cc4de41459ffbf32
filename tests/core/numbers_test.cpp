#include "core/numbers.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace kelvora {
namespace {

struct FormatCase {
  const char* name;
  double value;
  Pattern pattern;
  const char* text;
  friend std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.value << " -> " << c.text; }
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
        FormatCase{"Fixed2DecimalRoundsUp", 2.675, Pattern::Fixed2, "2.68"},
        FormatCase{"Fixed3HalfUp", 1.0005, Pattern::Fixed3, "1.001"},
        FormatCase{"Fixed3NegativeToZero", -0.0004, Pattern::Fixed3, "0.000"},
        FormatCase{"Fixed3NegativeHalf", -0.0005, Pattern::Fixed3, "-0.001"},
        FormatCase{"Fixed2Negative", -2.675, Pattern::Fixed2, "-2.68"},
        FormatCase{"Fixed3Pads", 0.5, Pattern::Fixed3, "0.500"}, FormatCase{"Fixed1", 12.34, Pattern::Fixed1, "12.3"},
        FormatCase{"Fixed2Whole", 5, Pattern::Fixed2, "5.00"}, FormatCase{"Fixed3Zero", 0, Pattern::Fixed3, "0.000"},
        FormatCase{"Fixed3CarriesOver", 9.9995, Pattern::Fixed3, "10.000"},
        FormatCase{"Fixed1CarriesOver", 999.95, Pattern::Fixed1, "1000.0"},
        FormatCase{"Fixed2Large", 123456.789, Pattern::Fixed2, "123456.79"},
        FormatCase{"Fixed1Huge", 1e20, Pattern::Fixed1, "100000000000000000000.0"},
        FormatCase{"Fixed3Tiny", 1e-20, Pattern::Fixed3, "0.000"}, FormatCase{"WholeHalf", 0.5, Pattern::Whole, "1"},
        FormatCase{"WholeTwoPointFive", 2.5, Pattern::Whole, "3"},
        FormatCase{"WholeMinusTwoPointFive", -2.5, Pattern::Whole, "-3"},
        FormatCase{"WholeBelowHalf", 0.4, Pattern::Whole, "0"}, FormatCase{"Digits2", 7, Pattern::Digits2, "07"},
        FormatCase{"Digits3", 7, Pattern::Digits3, "007"}, FormatCase{"Digits3Wide", 1234, Pattern::Digits3, "1234"},
        FormatCase{"Digits2HalfUp", 59.5, Pattern::Digits2, "60"},
        FormatCase{"Fixed1Nan", std::numeric_limits<double>::quiet_NaN(), Pattern::Fixed1, "0.0"}),
    test::RowName());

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
