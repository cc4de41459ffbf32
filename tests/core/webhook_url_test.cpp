#include "core/webhook_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/case_names.h"

namespace kelvora {
namespace {

struct UrlCase {
  const char* name;
  const char* url;
  std::optional<std::string> shown;  // nothing: refused
  friend void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }
};

class WebhookUrlRead : public ::testing::TestWithParam<UrlCase> {};

// An http or https URL with a host is taken and shown by its scheme and host
// alone, whatever user info, port, path, query and fragment it has; anything
// else is refused.
TEST_P(WebhookUrlRead, TakesHttpAndHttpsAndShowsOnlyTheSchemeAndHost) {
  const std::optional<WebhookUrl> url = parseWebhookUrl(GetParam().url);
  ASSERT_EQ(url.has_value(), GetParam().shown.has_value());
  if (url) {
    EXPECT_EQ(shownWebhook(*url), *GetParam().shown);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Core, WebhookUrlRead,
    ::testing::Values(UrlCase{"https", "https://hooks.example.com/services/T0/B0/XYZ", "https://hooks.example.com/…"},
                      UrlCase{"httpWithPort", "http://192.168.1.20:8080/notify", "http://192.168.1.20/…"},
                      UrlCase{"hostOnly", "https://ntfy.sh", "https://ntfy.sh/…"},
                      UrlCase{"schemeInCapitals", "HTTPS://Push.Example.com/x", "https://Push.Example.com/…"},
                      UrlCase{"userInfo", "https://bot:s3cret@chat.example.com/hook?token=abc#frag",
                              "https://chat.example.com/…"},
                      UrlCase{"atInQuery", "https://h.example.com/p?mail=a@b.example", "https://h.example.com/…"},
                      UrlCase{"ipv6", "http://[::1]:8080/h", "http://[::1]/…"},
                      UrlCase{"otherScheme", "ftp://hooks.example.com/x", std::nullopt},
                      UrlCase{"file", "file:///etc/passwd", std::nullopt},
                      UrlCase{"noScheme", "hooks.example.com/x", std::nullopt},
                      UrlCase{"noHost", "https:///path", std::nullopt}, UrlCase{"empty", "", std::nullopt},
                      UrlCase{"space", "https://hooks.example.com/a b", std::nullopt},
                      UrlCase{"tab", "https://hooks.example.com/\t", std::nullopt},
                      UrlCase{"portZero", "http://h.example.com:0/", std::nullopt},
                      UrlCase{"portTooBig", "http://h.example.com:65536/", std::nullopt},
                      UrlCase{"portNotANumber", "http://h.example.com:x/", std::nullopt},
                      UrlCase{"emptyPort", "http://h.example.com:/", std::nullopt},
                      UrlCase{"badHostCharacter", "http://h<x>.example.com/", std::nullopt},
                      UrlCase{"unclosedIpv6", "http://[::1/", std::nullopt}),
    test::RowName());

}  // namespace
}  // namespace kelvora
