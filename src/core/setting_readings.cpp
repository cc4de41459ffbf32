#include "core/setting_readings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "core/full_width.h"
#include "core/numbers.h"

namespace kelvora {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The longest prefix of `text` (skipped characters removed) that forms a number:
// [sign] digits [. digits] [e|E [sign] digits]. An exponent marker without digits
// after it is not part of the number.
std::string numberPrefix(std::string_view text) {
  std::string squeezed;
  squeezed.reserve(text.size());
  for (char c : text)
    if (!isSkipped(c)) squeezed += c;

  std::size_t i = 0;
  const std::size_t n = squeezed.size();
  if (i < n && (squeezed[i] == '+' || squeezed[i] == '-')) ++i;
  bool anyDigit = false;
  while (i < n && isDigit(squeezed[i])) {
    ++i;
    anyDigit = true;
  }
  if (i < n && squeezed[i] == '.') {
    ++i;
    while (i < n && isDigit(squeezed[i])) {
      ++i;
      anyDigit = true;
    }
  }
  if (!anyDigit) return {};
  std::size_t end = i;
  if (i < n && (squeezed[i] == 'e' || squeezed[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (squeezed[j] == '+' || squeezed[j] == '-')) ++j;
    const std::size_t expDigits = j;
    while (j < n && isDigit(squeezed[j])) ++j;
    if (j > expDigits) end = j;
  }
  squeezed.resize(end);
  return squeezed;
}

// Power of ten of the leading significant digit of a number text that from_chars
// found out of range: positive for overflow, negative for underflow.
long long leadingPower(const std::string& number) {
  const std::size_t e = number.find_first_of("eE");
  const std::size_t mantissaEnd = e == std::string::npos ? number.size() : e;
  const std::size_t dot = std::min(number.find('.'), mantissaEnd);
  const std::size_t first = number.find_first_of("123456789");
  long long power = first < dot ? static_cast<long long>(dot - first) - 1
                                : static_cast<long long>(dot) - static_cast<long long>(first);
  if (e == std::string::npos) return power;
  long long exponent = 0;
  for (std::size_t i = e + 1; i < number.size(); ++i)
    if (isDigit(number[i]) && exponent < 1'000'000) exponent = exponent * 10 + (number[i] - '0');
  return number[e + 1] == '-' ? power - exponent : power + exponent;
}

}  // namespace

double readLenient(std::string_view text) {
  const std::string number = numberPrefix(plainNumberForms(text));
  if (number.empty()) return 0;
  const bool negative = number[0] == '-';
  const std::size_t start = (number[0] == '+' || negative) ? 1 : 0;
  double magnitude = 0;
  const char* first = number.data() + start;
  const char* last = number.data() + number.size();
  const auto res = std::from_chars(first, last, magnitude, std::chars_format::general);
  // from_chars leaves the value alone when it is out of range.
  if (res.ec == std::errc::result_out_of_range)
    magnitude = leadingPower(number) > 0 ? std::numeric_limits<double>::max() : 0;
  return negative ? -magnitude : magnitude;
}

double readStrictDecimal(std::string_view text) {
  double value = 0;
  return parseDecimal(text, value) ? value : 0;
}

std::int32_t readStrictWhole(std::string_view text) { return roundHalfEvenInt32(readStrictDecimal(text)); }

double fncValue_Limit(double value, double lower, double upper) {
  const double v = readLenient(formatShortDecimal(value));
  if (v > upper) return upper;
  if (v < lower) return lower;
  return v;
}

}  // namespace kelvora
