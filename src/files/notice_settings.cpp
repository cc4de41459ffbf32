#include "files/notice_settings.h"

#include <array>
#include <optional>
#include <system_error>

#include "files/atomic_file.h"

namespace kelvora {
namespace {

constexpr std::string_view kVersionLine = "Kelvora notices 1";
constexpr std::size_t kMaxBytes = 4096;

std::string damaged(std::string_view why) {
  return std::string(kNoticeSettingsName) + " を読めません (" + std::string(why) +
         ")。音、タスクバーの通知、デスクトップ通知はすべて有効です。";
}

// The next line of text without its LF or CR LF; text moves past it.
std::string_view takeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::optional<bool> onOff(std::string_view value) {
  if (value == "on") return true;
  if (value == "off") return false;
  return std::nullopt;
}

}  // namespace

NoticeSettingsReading parseNoticeSettings(std::string_view text) {
  if (takeLine(text) != kVersionLine) return {{}, damaged("1行目が \"Kelvora notices 1\" ではありません")};
  NoticeSwitches switches;
  const std::array<std::pair<std::string_view, bool*>, 3> keys{
      {{"sound", &switches.sound}, {"alert", &switches.alert}, {"desktop", &switches.desktop}}};
  while (!text.empty()) {
    const std::string_view line = takeLine(text);
    if (line.empty() || line.starts_with('#')) continue;
    const std::size_t equals = line.find('=');
    const std::string_view key = line.substr(0, equals);
    bool* target = nullptr;
    for (const auto& [name, field] : keys)
      if (name == key) target = field;
    const std::optional<bool> value = equals == std::string_view::npos ? std::nullopt : onOff(line.substr(equals + 1));
    if (!target || !value) return {{}, damaged(line)};
    *target = *value;
  }
  return {switches, {}};
}

NoticeSettingsReading readNoticeSettings(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kNoticeSettingsName;
  std::error_code error;
  if (!std::filesystem::exists(file, error) && !error) return {};
  const std::optional<std::string> text = readSmallFile(file, kMaxBytes);
  if (!text) return {{}, damaged("読み込めないファイル")};
  return parseNoticeSettings(*text);
}

}  // namespace kelvora
