#include "core/webhook_url.h"

#include <algorithm>
#include <cctype>

namespace kelvora {
namespace {

bool isHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A written port: 1 to 5 digits, 1..65535.
bool isPort(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const long value = std::stol(std::string(digits));
  return value >= 1 && value <= 65535;
}

}  // namespace

std::optional<WebhookUrl> parseWebhookUrl(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }))
    return std::nullopt;
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string scheme = lower(url.substr(0, colon));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view authority = url.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    const std::string_view inside = host.substr(1, close - 1);
    if (!std::all_of(inside.begin(), inside.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }))
      return std::nullopt;
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
    if (!rest.empty()) port = rest.substr(1);
    host = host.substr(0, close + 1);
    if (!rest.empty() && !isPort(port)) return std::nullopt;
  } else {
    if (const std::size_t portColon = host.find(':'); portColon != std::string_view::npos) {
      port = host.substr(portColon + 1);
      host = host.substr(0, portColon);
      if (!isPort(port)) return std::nullopt;
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostChar)) return std::nullopt;
  }
  return WebhookUrl{scheme, std::string(host)};
}

std::string shownWebhook(const WebhookUrl& url) { return url.scheme + "://" + url.host + "/…"; }

}  // namespace kelvora
