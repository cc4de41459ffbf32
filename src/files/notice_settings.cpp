#include "files/notice_settings.h"

#include <array>
#include <optional>
#include <system_error>

#include "core/numbers.h"
#include "files/text_lines.h"
#include "core/webhook_url.h"
#include "files/atomic_file.h"
#include "files/text_encoding.h"

namespace kelvora {
namespace {

constexpr std::string_view kVersionLine = "Kelvora notices 1";
constexpr std::size_t kMaxBytes = 4096;

// The defaults, with the reason the file was not taken.
NoticeSettingsReading damaged(std::string_view why) {
  NoticeSettingsReading reading;
  reading.problem = std::string(kNoticeSettingsName) + " を読めません (" + std::string(why) +
                    ")。音、タスクバーの通知、デスクトップ通知はすべて有効で、Webhook には送りません。";
  return reading;
}

std::string lineText(int lineNumber) { return formatNumber(std::int64_t{lineNumber}, Pattern::Whole) + " 行目"; }

// Each names its line by number only: a URL holds its receiver's token, and a
// mistyped line may be one.
std::string refused(int lineNumber) {
  return std::string(kNoticeSettingsName) + " の " + lineText(lineNumber) +
         "の webhook= は http:// か https:// の URL ではありません。この行の URL には送りません。";
}

std::string benchRefused(int lineNumber) {
  return std::string(kNoticeSettingsName) + " の " + lineText(lineNumber) +
         "の bench= は UTF-8 ではありません。Webhook にはこの PC のホスト名を送ります。";
}

std::optional<bool> onOff(std::string_view value) {
  if (value == "on") return true;
  if (value == "off") return false;
  return std::nullopt;
}

}  // namespace

NoticeSettingsReading parseNoticeSettings(std::string_view text) {
  if (takeLine(text) != kVersionLine) return damaged("1行目が \"Kelvora notices 1\" ではありません");
  NoticeSettingsReading reading;
  NoticeSwitches& switches = reading.switches;
  const std::array<std::pair<std::string_view, bool*>, 3> keys{
      {{"sound", &switches.sound}, {"alert", &switches.alert}, {"desktop", &switches.desktop}}};
  int lineNumber = 1;
  while (!text.empty()) {
    const std::string_view line = takeLine(text);
    ++lineNumber;
    if (line.empty() || line.starts_with('#')) continue;
    const std::size_t equals = line.find('=');
    const std::string_view key = line.substr(0, equals);
    if (equals != std::string_view::npos && key == "webhook") {
      const std::string_view url = line.substr(equals + 1);
      if (parseWebhookUrl(url)) {
        reading.webhooks.emplace_back(url);
      } else {
        reading.refusals.push_back(refused(lineNumber));
      }
      continue;
    }
    if (equals != std::string_view::npos && key == "bench") {
      const std::string_view bench = line.substr(equals + 1);
      if (isUtf8(bench)) {
        reading.bench = bench;
      } else {
        reading.refusals.push_back(benchRefused(lineNumber));
      }
      continue;
    }
    bool* target = nullptr;
    for (const auto& [name, field] : keys)
      if (name == key) target = field;
    const std::optional<bool> value = equals == std::string_view::npos ? std::nullopt : onOff(line.substr(equals + 1));
    if (!target || !value) return damaged(lineText(lineNumber));
    *target = *value;
  }
  return reading;
}

NoticeSettingsReading readNoticeSettings(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kNoticeSettingsName;
  std::error_code error;
  if (!std::filesystem::exists(file, error) && !error) return {};
  const std::optional<std::string> text = readSmallFile(file, kMaxBytes);
  if (!text) return damaged("読み込めないファイル");
  return parseNoticeSettings(*text);
}

}  // namespace kelvora
