#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

// The number patterns of the panels, the CSV lines and the dialog:
// "#0.000", "#0.00", "#0.0" (at least one digit before the point, exactly three,
// two or one after it) and "#0", "0", "00", "000" (whole numbers with at least
// one, one, two or three digits). Rounding is half away from zero on the decimal
// value of the double (its shortest round-trip text), so 2.675 gives "2.68".
// No thousands separator, a period as decimal point, no minus sign on a zero.
enum class Pattern { Fixed3, Fixed2, Fixed1, Whole, Digits1, Digits2, Digits3 };

std::string formatNumber(double value, Pattern pattern);
std::string formatNumber(std::int64_t value, Pattern pattern);

// The same rounding with any number of decimals from 0 to 15, for figures that
// need more than the patterns give: formatDecimals(0.0971234, 5) is "0.09712".
std::string formatDecimals(double value, int decimals);
// At least `significant` significant digits and at least minDecimals decimals:
// formatSignificant(0.0971234, 4, 3) is "0.09712", (12.3456, 4, 3) is "12.346".
std::string formatSignificant(double value, int significant, int minDecimals);
// The shortest plain decimal text (no exponent) that reads back as the same
// double: 0.1 gives "0.1", 1.0 / 3 gives "0.3333333333333333". Not finite gives "0".
std::string formatRoundTrip(double value);

// A whole number in at least two digits, as dates and clocks write their
// parts: 7 -> "07", 123 -> "123" (Pattern::Digits2).
std::string twoDigits(std::int64_t value);

// A byte as two uppercase hexadecimal digits, as the traffic log writes it: 0x0F -> "0F".
std::string formatHexByte(std::uint8_t value);

// Plain decimal text of a double with at most 15 significant digits, as the
// settings file keeps them: no exponent, no trailing zeros after the point and no
// point after a whole number ("30", "12.345", "0.5", "-0.001"). A zero, and a
// value that is not finite, is "0". parseDecimal reads it back unchanged for any
// double of at most 15 significant digits.
std::string formatShortDecimal(double value);

// Reads a decimal text written by formatNumber (or any plain decimal) back into
// the nearest double. Returns false when the text is not a plain decimal number.
bool parseDecimal(std::string_view text, double& out);

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4). NaN gives 0; values beyond the range saturate at its ends.
std::int32_t roundHalfEvenInt32(double value);
std::int64_t roundHalfEvenInt64(double value);

}  // namespace kelvora
