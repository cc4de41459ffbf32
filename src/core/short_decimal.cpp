#include <charconv>
#include <cmath>
#include <string>

#include "core/numbers.h"

namespace kelvora {

std::string formatShortDecimal(double value) {
  if (!std::isfinite(value) || value == 0) return "0";
  // Fifteen significant digits in scientific form: d.dddddddddddddde±x.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string sci(buf, res.ptr);
  const auto ePos = sci.find('e');
  std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);
  digits.erase(digits.find_last_not_of('0') + 1);
  const int exponent = std::stoi(sci.substr(ePos + 1));

  std::string text;
  if (exponent < 0) {
    text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      text = digits + std::string(intDigits - digits.size(), '0');
    } else {
      text = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  }
  return value < 0 ? "-" + text : text;
}

}  // namespace kelvora
