#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The parts of a webhook URL the program may show. Its user info, path, query
// and fragment often carry the receiver's token, so nothing shows more than
// the scheme and the host.
struct WebhookUrl {
  std::string scheme;  // "http" or "https", in lower case
  std::string host;    // as written: a name, an IPv4 address or a bracketed IPv6 one
};

// The URL's scheme and host when it is an http or https URL with a host:
// "scheme://[userinfo@]host[:port][/path][?query][#fragment]" with no space or
// control character anywhere and a port of 1 to 65535 if one is written.
// Nothing for any other text.
std::optional<WebhookUrl> parseWebhookUrl(std::string_view url);

// "https://hooks.example.com/…": how a notice names a URL.
std::string shownWebhook(const WebhookUrl& url);

}  // namespace kelvora
