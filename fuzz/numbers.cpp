// Formats arbitrary doubles with every pattern and reads the text back: the text
// must be a plain decimal of the pattern's shape and lie within half a unit of the
// last place of the value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/numbers.h"

using kelvora::Pattern;

namespace {
struct Shape {
  Pattern pattern;
  int decimals;
  std::size_t minInt;
};
constexpr Shape kShapes[] = {
    {Pattern::Fixed3, 3, 1},  {Pattern::Fixed2, 2, 1},  {Pattern::Fixed1, 1, 1},  {Pattern::Whole, 0, 1},
    {Pattern::Digits1, 0, 1}, {Pattern::Digits2, 0, 2}, {Pattern::Digits3, 0, 3},
};

void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  for (const Shape& s : kShapes) {
    const std::string text = kelvora::formatNumber(value, s.pattern);
    const std::size_t digitsStart = text[0] == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    const std::size_t intDigits = (point == std::string::npos ? text.size() : point) - digitsStart;
    check(intDigits >= s.minInt);
    check(s.decimals == 0
              ? point == std::string::npos
              : point != std::string::npos && text.size() - point - 1 == static_cast<std::size_t>(s.decimals));
    double back = 0;
    check(kelvora::parseDecimal(text, back));
    if (std::isfinite(value) && std::fabs(value) < 1e15) {
      const double half = 0.5 * std::pow(10.0, -s.decimals);
      check(std::fabs(back - value) <= half * (1 + 1e-9) + std::fabs(value) * 1e-15);
    }
  }
  (void)kelvora::roundHalfEvenInt32(value);
  (void)kelvora::roundHalfEvenInt64(value);
  std::string text(reinterpret_cast<const char*>(data), size);
  double parsed = 0;
  (void)kelvora::parseDecimal(text, parsed);
  return 0;
}
