#include "core/full_width.h"

namespace kelvora {
namespace {

// The full-width forms U+FF01 to U+FF5E are EF BC 81..BF and EF BD 80..9E in
// UTF-8 and stand for ASCII 0x21 to 0x7E in order.
char asciiOfFullWidth(unsigned char mid, unsigned char last) {
  if (mid == 0xBC && last >= 0x81 && last <= 0xBF) return static_cast<char>(last - 0x81 + 0x21);
  if (mid == 0xBD && last >= 0x80 && last <= 0x9E) return static_cast<char>(last - 0x80 + 0x60);
  return 0;
}

bool writesNumbers(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' || c == ':';
}

}  // namespace

std::string plainNumberForms(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if ((lead == 0xE3 || lead == 0xEF) && i + 2 < text.size()) {
      const auto mid = static_cast<unsigned char>(text[i + 1]);
      const auto last = static_cast<unsigned char>(text[i + 2]);
      const char ascii = lead == 0xE3 ? (mid == 0x80 && last == 0x80 ? ' ' : 0) : asciiOfFullWidth(mid, last);
      if (ascii == ' ' || writesNumbers(ascii)) {
        plain += ascii;
        i += 2;
        continue;
      }
    }
    plain += text[i];
  }
  return plain;
}

}  // namespace kelvora
