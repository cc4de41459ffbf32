#include "core/setting_readings.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace kelvora {
namespace {

struct LenientCase {
  const char* name;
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
    ::testing::Values(LenientCase{"Letters", "abc", 0}, LenientCase{"Empty", "", 0},
                      LenientCase{"UnitAfter", "12.5V", 12.5}, LenientCase{"SpaceInside", "1 5", 15},
                      LenientCase{"LeadingWhitespace", " \t-\n3.5", -3.5}, LenientCase{"Plus", "+4", 4},
                      LenientCase{"LeadingPoint", ".5", 0.5}, LenientCase{"TrailingPoint", "5.", 5},
                      LenientCase{"PointAlone", ".", 0}, LenientCase{"MinusAlone", "-", 0},
                      LenientCase{"TwoPoints", "1.2.3", 1.2}, LenientCase{"ExponentThenLetter", "2e3x", 2000},
                      LenientCase{"NegativeExponent", "2E-2", 0.02}, LenientCase{"ExponentWithoutDigits", "2e", 2},
                      LenientCase{"ExponentSignWithoutDigits", "2e+", 2}, LenientCase{"LeadingZero", "07", 7},
                      LenientCase{"Comma", "1,5", 1}, LenientCase{"CarriageReturnFirst", "\r5", 0},
                      LenientCase{"Underflow", "1e-400", 0}, LenientCase{"DeepUnderflow", "0.0000000001e-320", 0},
                      // Typed with a Japanese input method in full-width mode: read as the plain forms.
                      LenientCase{"FullWidth", "１１．５", 11.5}, LenientCase{"FullWidthMixed", "１1.５", 11.5},
                      LenientCase{"FullWidthBlanks", "\u3000１\u3000５ ", 15},
                      LenientCase{"FullWidthSign", "\u3000－３．５", -3.5}, LenientCase{"FullWidthPlus", "＋４", 4},
                      LenientCase{"FullWidthExponent", "２ｅ３", 2000},
                      LenientCase{"FullWidthNegativeExponent", "２Ｅ－２", 0.02},
                      LenientCase{"FullWidthUnitAfter", "１２．５Ｖ", 12.5},
                      LenientCase{"FullWidthLetters", "ａｂｃ", 0}, LenientCase{"FullWidthCommaStops", "１，５", 1},
                      // Only the full-width forms are made plain: an ideographic full stop is no
                      // decimal point, a circled digit no digit, a cut-off form no character.
                      LenientCase{"IdeographicFullStop", "１１。５", 11}, LenientCase{"CircledDigit", "①", 0},
                      LenientCase{"CutOffForm", "\xEF\xBC", 0}),
    test::RowName());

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
