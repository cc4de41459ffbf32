#pragma once
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>
#include <array>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>

#include "core/timer.h"
#include "core/webhook_poster.h"

class QNetworkReply;

namespace kelvora {

// Posts each body with QNetworkAccessManager, which does all of its work in
// the event loop's turns, so post returns at once and a receiver that never
// answers holds up nothing. HTTPS checks the receiver's certificate against
// the CAs of `tls` (the system's by default); a failed check is a failure,
// never passed over. Each attempt has kAttemptMs to be answered with a 2xx;
// a failed one is tried again after each of kRetryDelaysMs in turn, except a
// 4xx other than 408 and 429, which the same body would get again. A URL whose
// delivery failed every attempt is told once through `tell`, naming the URL's
// scheme and host only, and not again until a delivery to it got through,
// which is told as well.
class QtWebhookPoster : public QObject, public WebhookPoster {
 public:
  static constexpr std::int32_t kAttemptMs = 10'000;
  static constexpr std::array<std::int32_t, 3> kRetryDelaysMs{2'000, 8'000, 30'000};

  QtWebhookPoster(std::function<std::unique_ptr<Timer>()> makeTimer, std::function<void(const std::string&)> tell,
                  QSslConfiguration tls = QSslConfiguration::defaultConfiguration());
  ~QtWebhookPoster() override;

  void post(const std::string& url, const std::string& jsonBody) override;

  // Deliveries not finished yet, and of them the attempts on the network now
  // (the others wait for their next try).
  std::size_t pending() const;
  std::size_t onTheWire() const;

 private:
  struct Delivery {
    std::string url;
    std::string shown;
    QByteArray body;
    std::unique_ptr<Timer> timer;  // the attempt's time limit, then the wait for the next
    QNetworkReply* reply = nullptr;
    std::size_t attempts = 0;
    bool timedOut = false;
    bool done = false;
  };

  void attempt(Delivery& delivery);
  void answered(Delivery& delivery);
  void finish(Delivery& delivery, const std::string& failure);
  // Lets go of finished deliveries, outside the handlers of their timers.
  void sweep();

  std::function<std::unique_ptr<Timer>()> makeTimer_;
  std::function<void(const std::string&)> tell_;
  QSslConfiguration tls_;
  QNetworkAccessManager network_;
  std::list<Delivery> deliveries_;
  std::set<std::string> failing_;  // URLs whose failure was told
};

}  // namespace kelvora
