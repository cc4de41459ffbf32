#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Text files are CP932 (Shift_JIS) on every platform; the program works in UTF-8.
// Both return nothing when the text cannot be converted.
std::optional<std::string> utf8ToCp932(std::string_view utf8);
std::optional<std::string> cp932ToUtf8(std::string_view cp932);

// One line of a text file as it goes to disk: the CP932 bytes of the line
// followed by CR LF. Nothing when the line cannot be converted.
std::optional<std::string> cp932Line(std::string_view utf8);

}  // namespace kelvora
