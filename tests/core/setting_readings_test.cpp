#include "core/setting_readings.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace kelvora {
namespace {

struct LenientCase {
  const char* text;
  double value;
  friend std::ostream& operator<<(std::ostream& os, const LenientCase& c) { return os << '"' << c.text << '"'; }
};

class LenientReading : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientReading, ReadsTheNumberTheTextBeginsWith) {
  EXPECT_DOUBLE_EQ(readLenient(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LenientReading,
    ::testing::Values(LenientCase{"abc", 0}, LenientCase{"", 0}, LenientCase{"12.5V", 12.5}, LenientCase{"1 5", 15},
                      LenientCase{" \t-\n3.5", -3.5}, LenientCase{"+4", 4}, LenientCase{".5", 0.5},
                      LenientCase{"5.", 5}, LenientCase{".", 0}, LenientCase{"-", 0}, LenientCase{"1.2.3", 1.2},
                      LenientCase{"2e3x", 2000}, LenientCase{"2E-2", 0.02}, LenientCase{"2e", 2},
                      LenientCase{"2e+", 2}, LenientCase{"07", 7}, LenientCase{"1,5", 1}, LenientCase{"\r5", 0},
                      LenientCase{"1e-400", 0}, LenientCase{"0.0000000001e-320", 0}));

TEST(LenientReading, AMagnitudeBeyondTheDoubleRangeStaysFinite) {
  EXPECT_EQ(readLenient("1e400"), std::numeric_limits<double>::max());
  EXPECT_EQ(readLenient("-1e400"), -std::numeric_limits<double>::max());
  EXPECT_EQ(readLenient(std::string(400, '9')), std::numeric_limits<double>::max());
}

TEST(StrictReading, TakesOnlyAWholeDecimalTextAndReadsAnythingElseAsZero) {
  EXPECT_DOUBLE_EQ(readStrictDecimal("12.346"), 12.346);
  EXPECT_DOUBLE_EQ(readStrictDecimal("-3"), -3);
  EXPECT_EQ(readStrictDecimal("12.5V"), 0);
  EXPECT_EQ(readStrictDecimal("abc"), 0);
  EXPECT_EQ(readStrictDecimal(""), 0);
  EXPECT_EQ(readStrictWhole("2.5"), 2);
  EXPECT_EQ(readStrictWhole("3.5"), 4);
  EXPECT_EQ(readStrictWhole("40000"), 40000);
  EXPECT_EQ(readStrictWhole("x1"), 0);
}

TEST(ValueLimit, TestsTheUpperBoundFirstAndKeepsFifteenDigits) {
  EXPECT_EQ(fncValue_Limit(31, 0, 30), 30);
  EXPECT_EQ(fncValue_Limit(-5, 0, 30), 0);
  EXPECT_EQ(fncValue_Limit(12.5, 0, 30), 12.5);
  // Bounds the wrong way round: the upper one wins.
  EXPECT_EQ(fncValue_Limit(5, 10, 0), 0);
  EXPECT_EQ(fncValue_Limit(0.1 + 0.2, 0, 1), 0.3);
}

}  // namespace
}  // namespace kelvora
