// Reads arbitrary bytes as kelvora-notices.txt. A damaged file gives the
// defaults and no webhook; every webhook taken is an http or https URL, shown
// by its scheme and host alone, never its user info, path, query or fragment.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/webhook_url.h"
#include "files/notice_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kelvora::NoticeSettingsReading reading = kelvora::parseNoticeSettings(text);
  if (!reading.problem.empty() && (!reading.webhooks.empty() || !(reading.switches == kelvora::NoticeSwitches{})))
    std::abort();
  for (const std::string& url : reading.webhooks) {
    const auto parts = kelvora::parseWebhookUrl(url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) std::abort();
    const std::string shown = kelvora::shownWebhook(*parts);
    if (shown.find_first_of("@?#") != std::string::npos) std::abort();
    if (shown.find('/', parts->scheme.size() + 3) != shown.size() - 4) std::abort();  // only the closing "/…"
  }
  return 0;
}
