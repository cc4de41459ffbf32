#pragma once
#include <cstdint>
#include <string_view>

namespace kelvora {

// How the settings dialog reads the texts of its boxes.

// The number the text begins with. Blanks, tabs and line feeds anywhere in the
// text are skipped; then an optional sign, digits with at most one '.' and an
// optional exponent are taken, up to the first character that cannot continue
// the number. Text that does not begin with a number reads 0 ("abc" -> 0,
// "12.5V" -> 12.5, "1 5" -> 15). A magnitude beyond the double range reads as
// the largest finite double of its sign, so every result is finite. The text is
// read as plainNumberForms gives it: "１１．５" reads 11.5, as "11.5" does.
double readLenient(std::string_view text);

// A text that is a plain decimal number as a whole ("12.346", "-3"); any other
// text reads 0.
double readStrictDecimal(std::string_view text);
// The same reading rounded to a whole number, halves to the even neighbour;
// saturates at the ends of the 32-bit range.
std::int32_t readStrictWhole(std::string_view text);

// The value brought into [lower, upper]: it is first written as plain text and
// read back leniently (so it keeps 15 significant digits), then the upper bound
// is tested before the lower one.
double fncValue_Limit(double value, double lower, double upper);

}  // namespace kelvora
