#include "core/utf8_path.h"

#include <system_error>

namespace kelvora {

std::filesystem::path pathFromUtf8(std::string_view utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
#ifdef _WIN32
  // Text that is no UTF-8 has no UTF-16 form, and the conversion throws.
  try {
    return std::filesystem::path(text);
  } catch (const std::system_error&) {
    return {};
  }
#else
  return std::filesystem::path(text);
#endif
}

std::string utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace kelvora
