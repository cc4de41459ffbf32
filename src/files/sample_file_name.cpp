#include "files/sample_file_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <system_error>

#include "files/text_encoding.h"

namespace kelvora {

namespace {

bool isControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool hasDrive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char c = name[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Windows ignores spaces after a device name: "NUL .csv" is the device too.
bool isReservedDeviceName(std::string_view stem) {
  std::string upper(stem.substr(0, stem.find_last_not_of(' ') + 1));
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end()) return true;
  const bool numbered = upper.size() == 4 && (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0);
  return numbered && upper[3] >= '1' && upper[3] <= '9';
}

// The Windows rules that hold wherever the name stands in the file's name: it
// stays the start of the name when an extension follows.
bool breaksWindowsRulesForAStem(std::string_view utf8Name) {
  if (utf8Name.find_first_of(R"(:*?"<>|)") != std::string_view::npos) return true;
  return isReservedDeviceName(utf8Name.substr(0, utf8Name.find('.')));
}

}  // namespace

bool breaksWindowsNameRules(std::string_view utf8Name) {
  return breaksWindowsRulesForAStem(utf8Name) || utf8Name.ends_with('.') || utf8Name.ends_with(' ');
}

bool isPlainFileName(std::string_view utf8Name) {
#ifdef _WIN32
  if (breaksWindowsRulesForAStem(utf8Name)) return false;
#endif
  if (utf8Name == "." || utf8Name == "..") return false;
  if (utf8Name.find_first_of("/\\") != std::string_view::npos) return false;
  if (hasDrive(utf8Name)) return false;
  if (std::any_of(utf8Name.begin(), utf8Name.end(), isControl)) return false;
  return utf8ToCp932(utf8Name).has_value();
}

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

}  // namespace kelvora
