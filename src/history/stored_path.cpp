/*
 * Converts a path to the text and hexadecimal bytes the history keeps, and a row back to the path
 * that opens the file. The hexadecimal form is made only when the path is not UTF-8, and fileText
 * prefers it, because the readable text may have lost bytes.
 */
#include "history/stored_path.h"

#include <string_view>

#include "core/utf8_path.h"
#include "files/text_encoding.h"

namespace kelvora {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kHex = "0123456789abcdef";

// The length of the UTF-8 sequence that starts text, or 0 when it is none.
std::size_t sequenceLength(std::string_view text) {
  // The text must not be empty, as its first byte is read unchecked.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || text.size() < length) return 0;
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if (lead == 0xE0) low = 0xA0;
  // For example ED A0 80 would be the surrogate U+D800; the limit 9F on the second byte refuses
  // it.
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// A part of a path that is no UTF-8: its CP932 reading, or its UTF-8 with each bad byte replaced.
std::string readablePart(std::string_view part) {
  if (const std::optional<std::string> cp932 = cp932ToUtf8(part)) return *cp932;
  std::string text;
  while (!part.empty()) {
    const std::size_t n = sequenceLength(part);
    text += n == 0 ? kReplacement : part.substr(0, n);
    // A bad byte is dropped alone, so a three-byte sequence cut after two bytes gives two
    // replacement characters.
    part.remove_prefix(n == 0 ? 1 : n);
  }
  return text;
}

}  // namespace

StoredPath storedPathOf(const std::filesystem::path& path) {
  const std::string own = utf8FromPath(path);
  const std::string_view bytes = own;
  StoredPath stored;
  if (isUtf8(bytes)) {
    stored.text = bytes;
    return stored;
  }
  // Each part is judged by itself, so a UTF-8 folder stays readable above a CP932 file name.
  // Cutting at the slash is sound because 0x2F is never the second byte of a CP932 character.
  for (std::string_view rest = bytes; !rest.empty();) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    stored.text += isUtf8(part) ? std::string(part) : readablePart(part);
    if (slash == std::string_view::npos) break;
    stored.text += '/';
    rest.remove_prefix(slash + 1);
  }
  // Unsigned, or a byte such as 0x83 could shift to a negative index; here it gives "83".
  for (unsigned char c : bytes) {
    stored.bytes += kHex[c >> 4];
    stored.bytes += kHex[c & 0xF];
  }
  return stored;
}

std::string fileText(const TestRow& row) {
  if (row.pathBytes.empty()) return row.filePath;
  std::string bytes;
  for (std::size_t i = 0; i + 1 < row.pathBytes.size(); i += 2) {
    const std::size_t high = kHex.find(row.pathBytes[i]);
    const std::size_t low = kHex.find(row.pathBytes[i + 1]);
    // Digits that storedPathOf does not write, upper-case ones included, make the whole path fall
    // back to the text.
    if (high == std::string_view::npos || low == std::string_view::npos) return row.filePath;
    bytes += static_cast<char>(high << 4 | low);
  }
  return bytes;
}

}  // namespace kelvora
