#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Text files are CP932 (Shift_JIS) on every platform; the program works in UTF-8.
// Both return nothing when the text cannot be converted.
std::optional<std::string> utf8ToCp932(std::string_view utf8);
std::optional<std::string> cp932ToUtf8(std::string_view cp932);

}  // namespace kelvora
