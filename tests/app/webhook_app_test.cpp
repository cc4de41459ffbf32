// The webhooks as the whole program posts them: the program on virtual time
// against the emulator's loads, its notices posted for real to receivers of
// the test's own on 127.0.0.1.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/application.h"
#include "files/notice_settings.h"
#include "notice_texts.h"
#include "program_folder.h"
#include "support/case_names.h"
#include "support/qt_run_until.h"
#include "support/webhook_certificates.h"
#include "support/webhook_receiver.h"
#include "ui/main_window.h"
#include "ui/traffic_log_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

using test::WebhookReceiver;

// CH1 alone, a 3710A at address 0 under PC control, CC 1 A, end voltage 10.5 V,
// 9600 baud, 1 s samples, 100 ms polls, communication on.
const std::string kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,"
    "10.5,10.5,10.5,10.5,1,1,0,1,2,3,1,100,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";
constexpr int kPollMs = 100;

class WebhookBench : public ::testing::Test {
 protected:
  void startProgram(const std::string& notices) {
    folder.write("dsetSystem.ini", kSettings);
    folder.write(kNoticeSettingsName, notices);
    platform.loadsOnLine = true;
    load().pcControl = true;
    load().mode = kModeCC;
    load().ccData = 1000;
    load().battery.capacityAh = 10;
    platform.prompter.answer(true);  // communication
    app = std::make_unique<Application>(platform, folder.path());
    ASSERT_TRUE(app->start());
    platform.time.runFor(1000);
  }
  test::VirtualLoads::Load& load() { return platform.loads.load(0); }

  void startTest(const std::string& name) {
    platform.prompter.answer(true);
    app->window().panel(kCh1).txtFileName->setText(QString::fromStdString(name));
    app->window().panel(kCh1).cmdStart->click();
    ASSERT_TRUE(isTrue(app->state().Run[kCh1].Testing));
  }
  // CH1's load shows an over-heat alarm for a second.
  void overHeat() {
    load().faults.forcedFlags = loadsim::kFlagOverHeat;
    platform.time.runFor(1000);
    load().faults.forcedFlags = 0;
    platform.time.runFor(1000);
  }

  std::vector<QJsonObject> bodies(const WebhookReceiver& receiver) const {
    std::vector<QJsonObject> out;
    for (const WebhookReceiver::Request& request : receiver.requests) {
      QJsonParseError error;
      const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
      EXPECT_EQ(error.error, QJsonParseError::NoError) << request.body.toStdString();
      out.push_back(document.object());
    }
    return out;
  }
  std::vector<std::string> notices() const {
    QCoreApplication::processEvents();
    return test::noticeTexts(app->trafficLog());
  }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  std::unique_ptr<Application> app;
};

std::string text(const QJsonObject& body, const char* key) { return body[key].toString().toStdString(); }

// The body of the event about the cell; the deliveries run side by side, so
// they may arrive in any order.
QJsonObject bodyOf(const std::vector<QJsonObject>& bodies, const std::string& event, const std::string& cell) {
  for (const QJsonObject& body : bodies)
    if (text(body, "event") == event && text(body, "cell") == cell) return body;
  ADD_FAILURE() << "no " << event << " of " << cell;
  return {};
}

struct ReceiverCase {
  const char* name;
  bool tls;
  friend void PrintTo(const ReceiverCase& c, std::ostream* os) { *os << c.name; }
};

class WebhookReceivers : public WebhookBench, public ::testing::WithParamInterface<ReceiverCase> {};

// An alarm while a test runs, the test's end on its end voltage and a later
// test's end by hand are each one POST with the bench, the channel, the cell,
// what happened and why, the figures, the grade and the local time with its
// offset; the end by hand calls no attention at the bench. Over TLS the
// receiver's certificate is checked against the CA the test trusts.
TEST_P(WebhookReceivers, GetAnAlarmAnEndByItselfAndAnEndByHand) {
  if (GetParam().tls && !test::kTlsReceivers) GTEST_SKIP() << "no TLS receiver here";
  std::unique_ptr<WebhookReceiver> made =
      GetParam().tls ? std::make_unique<WebhookReceiver>(test::kReceiverCertificatePem, test::kReceiverKeyPem)
                     : std::make_unique<WebhookReceiver>();
  WebhookReceiver& receiver = *made;
  ASSERT_TRUE(receiver.listenOn());
  platform.webhookTls.addCaCertificates(QList<QSslCertificate>{QSslCertificate(QByteArray(test::kTestCaPem))});
  startProgram("Kelvora notices 1\nsound=off\nbench=bench-7\nwebhook=" + receiver.url().toStdString() + "\n");
  startTest("cell5");
  platform.time.runFor(5000);
  overHeat();
  load().battery.stateOfCharge = 0;
  ASSERT_TRUE(platform.time.runUntilTrue([this] { return !isTrue(app->state().Run[kCh1].Testing); }, 10'000));
  platform.time.runFor(2000);
  load().battery.stateOfCharge = 1;  // a fresh cell
  startTest("cell6");
  platform.time.runFor(3000);
  platform.prompter.answer(true);
  app->window().panel(kCh1).cmdEnd->click();

  ASSERT_TRUE(test::qtRunUntil([&] { return receiver.requests.size() >= 3; }));
  const std::vector<QJsonObject> posted = bodies(receiver);
  ASSERT_EQ(posted.size(), 3u);
  const std::regex stamp(R"(2026-12-22T18:00:\d\d\+09:00)");
  for (const QJsonObject& body : posted) {
    EXPECT_EQ(text(body, "bench"), "bench-7");
    EXPECT_EQ(body["channel"].toInt(), 1);
    EXPECT_TRUE(std::regex_match(text(body, "time"), stamp)) << text(body, "time");
    EXPECT_TRUE(body["grade"].isNull());
  }
  const QJsonObject alarm = bodyOf(posted, "alarm", "cell5");
  EXPECT_EQ(text(alarm, "event"), "alarm");
  EXPECT_EQ(text(alarm, "reason"), "OverHeat");
  EXPECT_EQ(text(alarm, "text"), "CH1 アラーム: OverHeat");
  const QJsonObject ended = bodyOf(posted, "ended", "cell5");
  EXPECT_EQ(text(ended, "event"), "ended");
  EXPECT_EQ(text(ended, "reason"), "end_voltage");
  EXPECT_EQ(text(ended, "text"), "CH1 試験終了: 終止電圧到達 (cell5)");
  // 1 A for 5 to 10 s, the battery near 12 V.
  EXPECT_GT(alarm["Ah"].toDouble(), 4.0 / 3600);
  EXPECT_GT(ended["Ah"].toDouble(), alarm["Ah"].toDouble());
  EXPECT_LT(ended["Ah"].toDouble(), 12.0 / 3600);
  EXPECT_GT(ended["Wh"].toDouble(), 10 * ended["Ah"].toDouble());
  const QJsonObject byHand = bodyOf(posted, "ended", "cell6");
  EXPECT_EQ(text(byHand, "event"), "ended");
  EXPECT_EQ(text(byHand, "reason"), "manual");

  const std::vector<std::string> told{"alert", "Kelvora: CH1 アラーム: OverHeat", "alert",
                                      "Kelvora: CH1 試験終了: 終止電圧到達 (cell5)"};
  EXPECT_EQ(platform.announcer.calls, told);
  EXPECT_EQ(notices(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(App, WebhookReceivers,
                         ::testing::Values(ReceiverCase{"plain", false}, ReceiverCase{"tls", true}), test::RowName());

// The program goes on while a receiver holds its POST unanswered: the post
// came back before the event loop ever turned, and every poll of the next
// seconds runs on time while the request waits; the receiver gets the retry
// after the time limit.
TEST_F(WebhookBench, AReceiverThatNeverAnswersHoldsUpNoPoll) {
  WebhookReceiver receiver;
  receiver.silent = true;
  ASSERT_TRUE(receiver.listenOn());
  startProgram("Kelvora notices 1\nwebhook=" + receiver.url().toStdString() + "\n");
  startTest("cell5");
  platform.time.runFor(3000);
  overHeat();
  ASSERT_NE(platform.webhookPoster, nullptr);
  ASSERT_EQ(platform.webhookPoster->pending(), 1u);
  EXPECT_EQ(receiver.connections, 0);
  ASSERT_TRUE(test::qtRunUntil([&] { return receiver.requests.size() == 1; }));

  const int polledBefore = load().statusRequests;
  platform.time.runFor(5000);
  EXPECT_EQ(load().statusRequests - polledBefore, 5000 / kPollMs);
  EXPECT_TRUE(isTrue(app->state().Run[kCh1].Testing));
  platform.time.runFor(QtWebhookPoster::kAttemptMs + QtWebhookPoster::kRetryDelaysMs[0]);
  ASSERT_TRUE(test::qtRunUntil([&] { return receiver.requests.size() == 2; }));
  EXPECT_EQ(receiver.requests[1].body, receiver.requests[0].body);
}

// A webhook line whose URL is not http or https is one notice of the message
// list, naming its line and not the URL; the other lines hold, and with no URL
// left no poster is made.
TEST_F(WebhookBench, AUrlOfAnotherSchemeIsRefusedOnceAndTheRestHolds) {
  startProgram("Kelvora notices 1\nsound=off\nwebhook=ftp://hooks.example.com/T0KEN\n");
  const std::vector<std::string> told = notices();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("kelvora-notices.txt の 3 行目の webhook="), std::string::npos) << told[0];
  EXPECT_EQ(told[0].find("T0KEN"), std::string::npos) << told[0];
  EXPECT_EQ(platform.webhookPoster, nullptr);
  for (const auto& box : platform.prompter.boxes) EXPECT_TRUE(box.question) << box.text;
  startTest("cell5");
  overHeat();
  EXPECT_EQ(platform.announcer.calls, (std::vector<std::string>{"alert", "Kelvora: CH1 アラーム: OverHeat"}));
}

}  // namespace
}  // namespace kelvora
