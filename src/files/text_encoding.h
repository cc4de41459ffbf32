#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Text files are CP932 (Shift_JIS) on every platform; the program works in UTF-8.
// Both return nothing when the text cannot be converted. The conversion is the
// C library's iconv on POSIX and code page 932 on Windows; a UTF-8 text is taken
// only when its CP932 bytes read back as the same text, so both builds take the
// same texts and write the same bytes.
std::optional<std::string> utf8ToCp932(std::string_view utf8);
std::optional<std::string> cp932ToUtf8(std::string_view cp932);

// One line of a text file as it goes to disk: the CP932 bytes of the line
// followed by CR LF. Nothing when the line cannot be converted.
std::optional<std::string> cp932Line(std::string_view utf8);

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF).
bool isUtf8(std::string_view text);

}  // namespace kelvora
