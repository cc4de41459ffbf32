#include "core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelvora {
namespace {

struct PatternShape {
  int decimals;
  int minIntDigits;
};

PatternShape shapeOf(Pattern p) {
  switch (p) {
    case Pattern::Fixed3: return {3, 1};
    case Pattern::Fixed2: return {2, 1};
    case Pattern::Fixed1: return {1, 1};
    case Pattern::Whole: return {0, 1};
    case Pattern::Digits1: return {0, 1};
    case Pattern::Digits2: return {0, 2};
    case Pattern::Digits3: return {0, 3};
  }
  return {0, 1};
}

// Digits of |value| at powers of ten from `high` down to -decimals, rounded half
// away from zero on the shortest round-trip decimal of the double.
std::string roundedDigits(double magnitude, int decimals, int minIntDigits) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  const auto ePos = sci.find('e');
  std::string mantissa;
  for (std::size_t i = 0; i < ePos; ++i)
    if (sci[i] != '.') mantissa += sci[i];
  const int exponent = std::stoi(sci.substr(ePos + 1));
  const int len = static_cast<int>(mantissa.size());
  // mantissa[i] stands at the power (exponent - i).
  auto digitAt = [&](int power) {
    const int i = exponent - power;
    return (i >= 0 && i < len) ? mantissa[static_cast<std::size_t>(i)] - '0' : 0;
  };
  const int high = std::max(exponent, 0);
  std::vector<int> digits;
  for (int power = high; power >= -decimals; --power) digits.push_back(digitAt(power));
  if (magnitude != 0 && digitAt(-decimals - 1) >= 5) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (++digits[static_cast<std::size_t>(i)] < 10) break;
      digits[static_cast<std::size_t>(i)] = 0;
    }
    if (i < 0) digits.insert(digits.begin(), 1);
  }
  std::string text;
  for (int d : digits) text += static_cast<char>('0' + d);
  // Keep at least minIntDigits before the point, drop further leading zeros.
  const int intDigits = static_cast<int>(text.size()) - decimals;
  int drop = 0;
  while (intDigits - drop > minIntDigits && text[static_cast<std::size_t>(drop)] == '0') ++drop;
  text.erase(0, static_cast<std::size_t>(drop));
  if (intDigits < minIntDigits) text.insert(0, static_cast<std::size_t>(minIntDigits - intDigits), '0');
  return text;
}

}  // namespace

namespace {
std::string formatWithShape(double value, int decimals, int minIntDigits) {
  if (!std::isfinite(value)) value = 0;
  std::string digits = roundedDigits(std::fabs(value), decimals, minIntDigits);
  const bool isZero = digits.find_first_not_of('0') == std::string::npos;
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  if (value < 0 && !isZero) digits.insert(0, 1, '-');
  return digits;
}
}  // namespace

std::string formatNumber(double value, Pattern pattern) {
  const PatternShape shape = shapeOf(pattern);
  return formatWithShape(value, shape.decimals, shape.minIntDigits);
}

std::string formatDecimals(double value, int decimals) {
  return formatWithShape(value, std::clamp(decimals, 0, 15), 1);
}

std::string formatSignificant(double value, int significant, int minDecimals) {
  const double magnitude = std::fabs(value);
  int decimals = minDecimals;
  if (std::isfinite(magnitude) && magnitude > 0)
    decimals = std::max(decimals, significant - 1 - static_cast<int>(std::floor(std::log10(magnitude))));
  return formatDecimals(value, decimals);
}

std::string formatRoundTrip(double value) {
  if (!std::isfinite(value) || value == 0) return "0";
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

std::string formatNumber(std::int64_t value, Pattern pattern) {
  const PatternShape shape = shapeOf(pattern);
  const bool negative = value < 0;
  std::string digits;
  // Work on the unsigned magnitude so that the smallest int64 does not overflow.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits.insert(0, 1, static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (static_cast<int>(digits.size()) < shape.minIntDigits)
    digits.insert(0, static_cast<std::size_t>(shape.minIntDigits) - digits.size(), '0');
  if (shape.decimals > 0) digits += "." + std::string(static_cast<std::size_t>(shape.decimals), '0');
  if (negative) digits.insert(0, 1, '-');
  return digits;
}

std::string twoDigits(std::int64_t value) { return formatNumber(value, Pattern::Digits2); }

std::string formatHexByte(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

bool parseDecimal(std::string_view text, double& out) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t bodyStart = i;
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  double magnitude = 0;
  const char* first = text.data() + bodyStart;
  const char* last = text.data() + text.size();
  auto res = std::from_chars(first, last, magnitude, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != last) return false;
  out = (bodyStart > 0 && text[0] == '-') ? -magnitude : magnitude;
  return true;
}

namespace {
double roundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

template <typename Int>
Int saturatingRound(double value) {
  if (std::isnan(value)) return 0;
  const double r = roundHalfEven(value);
  if (r <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (r >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(r);
}
}  // namespace

std::int32_t roundHalfEvenInt32(double value) { return saturatingRound<std::int32_t>(value); }
std::int64_t roundHalfEvenInt64(double value) { return saturatingRound<std::int64_t>(value); }

}  // namespace kelvora
