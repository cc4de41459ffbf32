#pragma once
#include <string>

namespace kelvora {

// Sends a notice off the PC: an HTTP POST of a JSON body to a webhook URL.
// post returns at once; the delivery, its retries and the telling of a URL
// that cannot be reached are the poster's, and never hold up the caller.
class WebhookPoster {
 public:
  virtual ~WebhookPoster() = default;
  virtual void post(const std::string& url, const std::string& jsonBody) = 0;
};

}  // namespace kelvora
