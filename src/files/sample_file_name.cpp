#include "files/sample_file_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "core/numbers.h"
#include "core/utf8_path.h"
#include "files/test_files.h"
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

// A file name's own limit on Linux (NAME_MAX, bytes); Windows counts 255
// UTF-16 units, never more than the UTF-8 bytes of a name with a CP932 form.
constexpr std::size_t kNameBytes = 255;
// A whole path without its terminating NUL: MAX_PATH on Windows, PATH_MAX on Linux.
#ifdef _WIN32
constexpr std::size_t kPathUnits = 259;
#else
constexpr std::size_t kPathUnits = 4095;
#endif

std::string quoted(std::string_view part) { return "「" + std::string(part) + "」"; }

// The bytes of the UTF-8 character that starts `text`; 0 when it starts none.
std::size_t utf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;  // a continuation byte or one no UTF-8 has
  if (lead < 0x80) {
    length = 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  return length;
}

std::optional<std::string> characterRefusal(std::string_view name) {
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = utf8Length(name.substr(at));
    if (length == 0)
      return "UTF-8 として読めないバイト (0x" + formatHexByte(static_cast<std::uint8_t>(name[at])) + ") があります。";
    const std::string_view character = name.substr(at, length);
    if (isControl(character[0]))
      return "制御文字 (0x" + formatHexByte(static_cast<std::uint8_t>(character[0])) + ") は使えません。";
    if (character.find_first_of(R"(\/:*?"<>|)") != std::string_view::npos)
      return "文字" + quoted(character) + "は使えません。";
    if (!utf8ToCp932(character)) return "文字" + quoted(character) + "は CP932 にないため使えません。";
    at += length;
  }
  return std::nullopt;
}

std::string lengthLimitText(std::size_t limit, std::string_view unit) {
  return "名前が長すぎます（" + formatNumber(static_cast<std::int64_t>(limit), Pattern::Whole) + " " +
         std::string(unit) + "まで）。";
}

std::optional<std::string> lengthRefusal(std::string_view name, const std::filesystem::path& folder) {
  // The longest name the program makes of a base name: the internal-resistance
  // file of the last counter of a taken name.
  const std::string longest = resistanceFileName(std::string(name) + "_999");
  const std::size_t tail = longest.size() - name.size();
  if (longest.size() > kNameBytes) return lengthLimitText(kNameBytes - tail, "バイト");
  const std::size_t pathUnits = (folder / pathFromUtf8(longest)).native().size();
  if (pathUnits <= kPathUnits) return std::nullopt;
  const std::size_t nameUnits = pathFromUtf8(name).native().size();
  const std::size_t room = kPathUnits - std::min(kPathUnits, pathUnits - nameUnits);
#ifdef _WIN32
  return lengthLimitText(room, "文字");
#else
  return lengthLimitText(room, "バイト");
#endif
}

}  // namespace

std::optional<std::string> fileNameRefusal(std::string_view utf8Name, const std::filesystem::path& folder) {
  if (utf8Name == "." || utf8Name == "..") return "「.」と「..」はファイル名になりません。";
  if (auto refusal = characterRefusal(utf8Name)) return refusal;
  if (utf8Name.ends_with('.')) return "末尾の「.」は使えません。";
  if (utf8Name.ends_with(' ')) return "末尾の空白は使えません。";
  const std::string_view stem = utf8Name.substr(0, utf8Name.find('.'));
  if (isReservedDeviceName(stem))
    return quoted(stem.substr(0, stem.find_last_not_of(' ') + 1)) + "は Windows の装置名のため使えません。";
  return lengthRefusal(utf8Name, folder);
}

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

}  // namespace kelvora
