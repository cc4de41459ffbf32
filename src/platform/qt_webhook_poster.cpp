#include "platform/qt_webhook_poster.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

#include "core/numbers.h"
#include "core/webhook_url.h"

namespace kelvora {
namespace {

std::string number(std::int64_t value) { return formatNumber(value, Pattern::Whole); }

// Why an attempt failed, in the program's own words: Qt's error texts name the
// whole URL, token and all.
std::string failureOf(const QNetworkReply& reply, int status, bool timedOut) {
  if (timedOut) return number(QtWebhookPoster::kAttemptMs / 1000) + " 秒のうちに答えがありません";
  if (status != 0) return "受け手の答えが HTTP " + number(status);
  switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError: return "接続を拒まれました";
    case QNetworkReply::HostNotFoundError: return "ホストが見つかりません";
    case QNetworkReply::SslHandshakeFailedError: return "受け手の証明書を確かめられません";
    case QNetworkReply::RemoteHostClosedError: return "受け手が接続を閉じました";
    default: return "通信エラー " + number(static_cast<std::int64_t>(reply.error()));
  }
}

// A client error other than a timeout or a rate limit: the body would be refused again.
bool refusedForGood(int status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

}  // namespace

QtWebhookPoster::QtWebhookPoster(std::function<std::unique_ptr<Timer>()> makeTimer,
                                 std::function<void(const std::string&)> tell, QSslConfiguration tls)
    : makeTimer_(std::move(makeTimer)), tell_(std::move(tell)), tls_(std::move(tls)) {
  // No redirect is followed: a POST that comes back as a redirect is not delivered.
  network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// The replies still out go without telling anyone.
QtWebhookPoster::~QtWebhookPoster() {
  for (Delivery& delivery : deliveries_) {
    if (!delivery.reply) continue;
    delivery.reply->disconnect(this);
    delivery.reply->abort();
    delete delivery.reply;
  }
}

void QtWebhookPoster::post(const std::string& url, const std::string& jsonBody) {
  const std::optional<WebhookUrl> parts = parseWebhookUrl(url);
  if (!parts) return;  // the settings took only http and https URLs
  Delivery& delivery = deliveries_.emplace_back();
  delivery.url = url;
  delivery.shown = "Webhook " + shownWebhook(*parts);
  delivery.body = QByteArray::fromStdString(jsonBody);
  delivery.timer = makeTimer_();
  // One handler for both waits: an attempt out of time, or the next try due.
  delivery.timer->setHandler([this, &delivery] {
    delivery.timer->setEnabled(false);
    if (!delivery.reply) {
      attempt(delivery);
      return;
    }
    delivery.timedOut = true;
    delivery.reply->abort();  // finished comes with it, and the failure
  });
  attempt(delivery);
}

std::size_t QtWebhookPoster::pending() const {
  return static_cast<std::size_t>(
      std::count_if(deliveries_.begin(), deliveries_.end(), [](const Delivery& d) { return !d.done; }));
}

std::size_t QtWebhookPoster::onTheWire() const {
  return static_cast<std::size_t>(
      std::count_if(deliveries_.begin(), deliveries_.end(), [](const Delivery& d) { return d.reply != nullptr; }));
}

void QtWebhookPoster::attempt(Delivery& delivery) {
  ++delivery.attempts;
  delivery.timedOut = false;
  QNetworkRequest request(QUrl(QString::fromStdString(delivery.url), QUrl::StrictMode));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  request.setSslConfiguration(tls_);
  delivery.reply = network_.post(request, delivery.body);
  QObject::connect(delivery.reply, &QNetworkReply::finished, this, [this, &delivery] { answered(delivery); });
  delivery.timer->setInterval(kAttemptMs);
  delivery.timer->setEnabled(true);
}

void QtWebhookPoster::answered(Delivery& delivery) {
  QNetworkReply* reply = delivery.reply;
  delivery.reply = nullptr;
  delivery.timer->setEnabled(false);
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (!delivery.timedOut && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
    finish(delivery, {});
    return;
  }
  const std::string failure = failureOf(*reply, status, delivery.timedOut);
  if (refusedForGood(status) || delivery.attempts > kRetryDelaysMs.size()) {
    finish(delivery, failure + "、" + number(static_cast<std::int64_t>(delivery.attempts)) + " 回");
    return;
  }
  delivery.timer->setInterval(kRetryDelaysMs[delivery.attempts - 1]);
  delivery.timer->setEnabled(true);
}

void QtWebhookPoster::finish(Delivery& delivery, const std::string& failure) {
  delivery.done = true;
  QMetaObject::invokeMethod(this, &QtWebhookPoster::sweep, Qt::QueuedConnection);
  if (!failure.empty()) {
    if (failing_.insert(delivery.url).second)
      tell_(delivery.shown + " に送れません (" + failure +
            ")。送れるようになるまで、この URL の失敗はもう知らせません。");
  } else if (failing_.erase(delivery.url) > 0) {
    tell_(delivery.shown + " にまた送れるようになりました。");
  }
}

void QtWebhookPoster::sweep() {
  deliveries_.remove_if([](const Delivery& d) { return d.done; });
}

}  // namespace kelvora
