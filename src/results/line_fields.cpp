#include "results/line_fields.h"

#include "files/sample_format.h"

namespace kelvora {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of text made only of 1 to `maxDigits` decimal digits.
std::optional<std::int64_t> digitsValue(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool splitFixed(std::string_view text, char sep, std::size_t firstWidth, int (&parts)[3]) {
  if (text.size() != firstWidth + 6 || text[firstWidth] != sep || text[firstWidth + 3] != sep) return false;
  const std::string_view pieces[3] = {text.substr(0, firstWidth), text.substr(firstWidth + 1, 2),
                                      text.substr(firstWidth + 4, 2)};
  for (int i = 0; i < 3; ++i) {
    const auto v = digitsValue(pieces[i], pieces[i].size());
    if (!v) return false;
    parts[i] = static_cast<int>(*v);
  }
  return true;
}

std::optional<std::int64_t> elapsedSeconds(std::string_view text) {
  if (text == kStartElapsedText) return 0;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || text.size() - colon != 6 || text[colon + 3] != ':') return std::nullopt;
  const auto hours = digitsValue(text.substr(0, colon), 9);
  const auto minutes = digitsValue(text.substr(colon + 1, 2), 2);
  const auto seconds = digitsValue(text.substr(colon + 4, 2), 2);
  if (!hours || !minutes || !seconds || *minutes > 59 || *seconds > 59) return std::nullopt;
  return *hours * 3600 + *minutes * 60 + *seconds;
}

}  // namespace kelvora
