// The webhook poster against receivers of the test's own on 127.0.0.1, plain
// and TLS, its time limits and retries on virtual time: what a POST carries,
// which failures are tried again and when, that a certificate no trusted CA
// signed gets nothing, and that a failing URL is told once, by its scheme and
// host alone.
#include "platform/qt_webhook_poster.h"

#include <gtest/gtest.h>

#include <QSslSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/qt_run_until.h"
#include "support/virtual_time.h"
#include "support/webhook_certificates.h"
#include "support/webhook_receiver.h"

namespace kelvora {
namespace {

using test::WebhookReceiver;

// The URL's parts a token may sit in, each holding a text no notice may show.
const QByteArray kSecretParts = "/hooks/T0KEN-PATH?key=T0KEN-QUERY#T0KEN-FRAGMENT";
const std::vector<std::string> kSecrets{"T0KEN", "user", "pa55"};
const std::string kBody = R"({"bench":"bench-1","event":"ended","text":"CH1 試験終了"})";

// The system's CAs and the tests' own.
QSslConfiguration trustingTheTestCa() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.addCaCertificates(QList<QSslCertificate>{QSslCertificate(QByteArray(test::kTestCaPem))});
  return tls;
}

// A URL of the receiver's with user info, a token in its path, query and fragment.
std::string secretUrl(const WebhookReceiver& receiver) {
  QByteArray url = receiver.url(kSecretParts);
  url.insert(url.indexOf("://") + 3, "user:pa55@");
  return url.toStdString();
}

class WebhookPosting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "Qt Network has no TLS backend here";
  }

  void makePoster(QSslConfiguration tls = trustingTheTestCa()) {
    poster = std::make_unique<QtWebhookPoster>([this] { return time.makeTimer(); },
                                               [this](const std::string& text) { told.push_back(text); }, tls);
  }

  // Runs the network in the event loop and the waits between tries on virtual
  // time, until every delivery is over.
  void deliverAll() {
    while (poster->pending() > 0) {
      ASSERT_TRUE(test::qtRunUntil([this] { return poster->onTheWire() == 0; }));
      time.runUntilTrue([this] { return poster->onTheWire() > 0 || poster->pending() == 0; });
    }
  }

  void expectNoSecretTold() const {
    for (const std::string& text : told)
      for (const std::string& secret : kSecrets) EXPECT_EQ(text.find(secret), std::string::npos) << text;
  }

  test::VirtualTime time;
  std::vector<std::string> told;
  std::unique_ptr<QtWebhookPoster> poster;
};

// A POST carries the body as JSON to the URL's path and query, once, and a
// delivery that got through tells nothing.
TEST_F(WebhookPosting, PostsTheBodyAsJsonToThePathAndQuery) {
  WebhookReceiver receiver;
  ASSERT_TRUE(receiver.listenOn());
  makePoster();
  poster->post(receiver.url("/hooks/abc?room=lab").toStdString(), kBody);
  deliverAll();
  ASSERT_EQ(receiver.requests.size(), 1u);
  const WebhookReceiver::Request& request = receiver.requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/hooks/abc?room=lab");
  EXPECT_EQ(request.headers.at("content-type"), "application/json");
  EXPECT_EQ(request.body.toStdString(), kBody);
  EXPECT_EQ(told, std::vector<std::string>{});
}

struct FailureCase {
  const char* name;
  std::function<std::unique_ptr<WebhookReceiver>()> receiver;  // listening; none: a closed port
  bool trustTestCa;
  std::size_t requests;  // that reach the receiver
  std::size_t attempts;
  std::int64_t virtualMs;  // from the post to the last attempt's end
  const char* because;     // in the one notice
  bool tlsReceiver = false;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class WebhookFailure : public WebhookPosting, public ::testing::WithParamInterface<FailureCase> {};

// A delivery that fails every try is told once, when its tries are over,
// naming the URL by its scheme and host and why; a later one to the failing
// URL is not told again.
TEST_P(WebhookFailure, IsToldOnceWithoutTheUrlsSecrets) {
  const FailureCase& c = GetParam();
  if (c.tlsReceiver && !test::kTlsReceivers) GTEST_SKIP() << "no TLS receiver here";
  std::unique_ptr<WebhookReceiver> receiver = c.receiver ? c.receiver() : nullptr;
  WebhookReceiver stand;  // for a closed port: one that listened there a moment
  WebhookReceiver& target = receiver ? *receiver : stand;
  if (!receiver) {
    ASSERT_TRUE(stand.listenOn());
  }
  const std::string url = secretUrl(target);
  const std::string scheme = target.url().startsWith("https") ? "https" : "http";
  stand.close();
  makePoster(c.trustTestCa ? trustingTheTestCa() : QSslConfiguration::defaultConfiguration());

  poster->post(url, kBody);
  deliverAll();
  EXPECT_EQ(target.requests.size(), c.requests);
  if (receiver) {
    EXPECT_EQ(static_cast<std::size_t>(receiver->connections), c.attempts);
  }
  EXPECT_EQ(time.steadyMs(), c.virtualMs);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Webhook " + scheme + "://127.0.0.1/…"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find(c.because), std::string::npos) << told[0];
  expectNoSecretTold();

  poster->post(url, kBody);
  deliverAll();
  EXPECT_EQ(told.size(), 1u);
}

std::function<std::unique_ptr<WebhookReceiver>()> answering(int status) {
  return [status] {
    auto receiver = std::make_unique<WebhookReceiver>();
    receiver->status = status;
    EXPECT_TRUE(receiver->listenOn());
    return receiver;
  };
}

std::function<std::unique_ptr<WebhookReceiver>()> tls(const char* certificate, const char* key) {
  return [certificate, key] {
    auto receiver = std::make_unique<WebhookReceiver>(certificate, key);
    EXPECT_TRUE(receiver->listenOn());
    return receiver;
  };
}

// Every try: 2 s, 8 s and 30 s between them.
constexpr std::int64_t kAllWaitsMs = 40'000;

INSTANTIATE_TEST_SUITE_P(
    Platform, WebhookFailure,
    ::testing::Values(FailureCase{"closedPort", nullptr, true, 0, 4, kAllWaitsMs, "接続を拒まれました、4 回"},
                      FailureCase{"serverError", answering(503), true, 4, 4, kAllWaitsMs, "HTTP 503、4 回"},
                      FailureCase{"rateLimited", answering(429), true, 4, 4, kAllWaitsMs, "HTTP 429、4 回"},
                      FailureCase{"refusedForGood", answering(404), true, 1, 1, 0, "HTTP 404、1 回"},
                      FailureCase{"redirected", answering(302), true, 4, 4, kAllWaitsMs, "HTTP 302、4 回"},
                      FailureCase{"strangerCertificate", tls(test::kStrangerCertificatePem, test::kStrangerKeyPem),
                                  true, 0, 4, kAllWaitsMs, "証明書", true},
                      FailureCase{"testCaNotTrusted", tls(test::kReceiverCertificatePem, test::kReceiverKeyPem), false,
                                  0, 4, kAllWaitsMs, "証明書", true}),
    test::RowName());

// A URL that failed is told again once a delivery to it got through, and its
// next failure is told anew.
TEST_F(WebhookPosting, TheRecoveryOfAFailingUrlIsToldAndItsNextFailureToo) {
  WebhookReceiver receiver;
  receiver.status = 500;
  ASSERT_TRUE(receiver.listenOn());
  makePoster();
  const std::string url = secretUrl(receiver);
  poster->post(url, kBody);
  deliverAll();
  ASSERT_EQ(told.size(), 1u);
  receiver.status = 200;
  poster->post(url, kBody);
  poster->post(url, kBody);
  deliverAll();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], "Webhook http://127.0.0.1/… にまた送れるようになりました。");
  receiver.status = 500;
  poster->post(url, kBody);
  deliverAll();
  EXPECT_EQ(told.size(), 3u);
  expectNoSecretTold();
}

// With the test's CA trusted, its receiver's certificate passes the check.
TEST_F(WebhookPosting, ReachesAnHttpsReceiverWhoseCertificateATrustedCaSigned) {
  if (!test::kTlsReceivers) GTEST_SKIP() << "no TLS receiver here";
  WebhookReceiver receiver(test::kReceiverCertificatePem, test::kReceiverKeyPem);
  ASSERT_TRUE(receiver.listenOn());
  makePoster();
  poster->post(receiver.url().toStdString(), kBody);
  deliverAll();
  ASSERT_EQ(receiver.requests.size(), 1u);
  EXPECT_EQ(receiver.requests[0].body.toStdString(), kBody);
  EXPECT_EQ(receiver.tlsFailures, 0);
  EXPECT_EQ(told, std::vector<std::string>{});
}

// The port is closed at the first try and open by the second, 2 s later: the
// body arrives then, once, and nothing is told.
TEST_F(WebhookPosting, ARetryAfterARefusedConnectionArrives) {
  WebhookReceiver receiver;
  ASSERT_TRUE(receiver.listenOn());
  const quint16 port = receiver.serverPort();
  const std::string url = receiver.url().toStdString();
  receiver.close();
  makePoster();
  poster->post(url, kBody);
  ASSERT_TRUE(test::qtRunUntil([this] { return poster->onTheWire() == 0; }));
  ASSERT_EQ(poster->pending(), 1u);
  ASSERT_TRUE(receiver.listenOn(port));
  deliverAll();
  ASSERT_EQ(receiver.requests.size(), 1u);
  EXPECT_EQ(receiver.requests[0].body.toStdString(), kBody);
  EXPECT_EQ(time.steadyMs(), QtWebhookPoster::kRetryDelaysMs[0]);
  EXPECT_EQ(told, std::vector<std::string>{});
}

// A receiver that takes each request and never answers: each try is given up
// at its time limit and the next comes after its wait; the last one's end is
// the one notice.
TEST_F(WebhookPosting, AReceiverThatNeverAnswersIsGivenUpAtEachTimeLimit) {
  WebhookReceiver receiver;
  receiver.silent = true;
  ASSERT_TRUE(receiver.listenOn());
  makePoster();
  poster->post(receiver.url().toStdString(), kBody);
  std::int64_t startedAt = 0;
  for (std::size_t attempt = 1; attempt <= 4; ++attempt) {
    ASSERT_TRUE(test::qtRunUntil([&] { return receiver.requests.size() == attempt; }));
    EXPECT_EQ(time.steadyMs(), startedAt);
    time.runFor(QtWebhookPoster::kAttemptMs - 1);
    EXPECT_EQ(poster->onTheWire(), 1u);
    time.runFor(1);
    EXPECT_EQ(poster->onTheWire(), 0u);
    if (attempt < 4) {
      startedAt = time.steadyMs() + QtWebhookPoster::kRetryDelaysMs[attempt - 1];
      time.runUntilTrue([this] { return poster->onTheWire() > 0; });
    }
  }
  EXPECT_EQ(poster->pending(), 0u);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("10 秒のうちに答えがありません、4 回"), std::string::npos) << told[0];
}

}  // namespace
}  // namespace kelvora
