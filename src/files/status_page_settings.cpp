#include "files/status_page_settings.h"

#include <charconv>
#include <system_error>

#include "core/numbers.h"
#include "files/text_lines.h"
#include "files/atomic_file.h"

namespace kelvora {
namespace {

constexpr std::string_view kVersionLine = "Kelvora status page 1";
constexpr std::size_t kMaxBytes = 4096;

std::string damaged(std::string_view why) {
  return std::string(kStatusPageSettingsName) + " を読めません (" + std::string(why) +
         ")。ステータスページは開きません。";
}

// A whole decimal number from..to, nothing else.
std::optional<unsigned> wholeIn(std::string_view text, unsigned from, unsigned to) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < from || value > to) return std::nullopt;
  return value;
}

// Takes one key's value; false when the key is unknown or the value does not read.
bool take(StatusPageSettings& s, std::string_view key, std::string_view value) {
  if (key == "page") {
    if (value != "on" && value != "off") return false;
    s.on = value == "on";
    return true;
  }
  if (key == "port") {
    const std::optional<unsigned> port = wholeIn(value, 1, 65535);
    if (port) s.port = static_cast<std::uint16_t>(*port);
    return port.has_value();
  }
  if (key == "address") {
    s.address = std::string(value);
    return !value.empty();
  }
  if (key == "token") {
    s.token = std::string(value);
    return true;
  }
  return false;
}

std::string minLengthText() { return formatNumber(std::int64_t{kStatusTokenMinLength}, Pattern::Whole); }

}  // namespace

StatusPageSettingsReading parseStatusPageSettings(std::string_view text) {
  if (takeLine(text) != kVersionLine) return {{}, damaged("1行目が \"Kelvora status page 1\" ではありません")};
  StatusPageSettings settings;
  while (!text.empty()) {
    const std::string_view line = takeLine(text);
    if (line.empty() || line.starts_with('#')) continue;
    const std::size_t equals = line.find('=');
    // Only the key is named: the line may hold the token.
    const std::string_view key = line.substr(0, equals);
    if (equals == std::string_view::npos || !take(settings, key, line.substr(equals + 1)))
      return {{}, damaged(equals == std::string_view::npos ? std::string_view("= のない行") : key)};
  }
  return {settings, {}};
}

StatusPageSettingsReading readStatusPageSettings(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kStatusPageSettingsName;
  std::error_code error;
  if (!std::filesystem::exists(file, error) && !error) return {};
  const std::optional<std::string> text = readSmallFile(file, kMaxBytes);
  if (!text) return {{}, damaged("読み込めないファイル")};
  return parseStatusPageSettings(*text);
}

bool isLoopbackAddress(std::string_view address) {
  if (address == "::1") return true;
  // Four decimal parts 0 to 255, the first 127.
  unsigned first = 0;
  for (int part = 0; part < 4; ++part) {
    const std::size_t end = part < 3 ? address.find('.') : address.size();
    if (end == std::string_view::npos || end == 0 || end > 3) return false;
    const std::optional<unsigned> value = wholeIn(address.substr(0, end), 0, 255);
    if (!value) return false;
    if (part == 0) first = *value;
    address.remove_prefix(part < 3 ? end + 1 : end);
  }
  return first == 127;
}

std::optional<std::string> statusPageRefusal(const StatusPageSettings& settings) {
  if (!settings.token.empty() && settings.token.size() < kStatusTokenMinLength)
    return "ステータスページを開きません: " + std::string(kStatusPageSettingsName) + " の token が短すぎます (" +
           minLengthText() + " 文字以上)。";
  if (settings.token.empty() && !isLoopbackAddress(settings.address))
    return "ステータスページを開きません: " + settings.address + " で開くには " + kStatusPageSettingsName +
           " に token (" + minLengthText() + " 文字以上) が要ります。";
  return std::nullopt;
}

}  // namespace kelvora
