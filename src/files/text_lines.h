#pragma once
#include <string_view>

namespace kelvora {

// The next line of a settings text without its LF or CR LF; `text` moves past
// it (to its end after the last line).
inline std::string_view takeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace kelvora
