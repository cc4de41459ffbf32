// The whole program and kelvora-status-page.txt: off and silent without the
// file, serving the document on the loopback with it, and each reason it may
// not serve (no token beyond the loopback, a port in use, a damaged file) told
// once, the program running on.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTcpServer>
#include <optional>
#include <string>

#include "app/application.h"
#include "files/status_page_settings.h"
#include "program_folder.h"
#include "support/case_names.h"
#include "support/raw_http.h"
#include "ui/traffic_log_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

// Holds a free port of 127.0.0.1, so that the program finds it in use.
struct HeldPort {
  HeldPort() { server.listen(QHostAddress::LocalHost, 0); }
  QTcpServer server;
};

struct PageFileCase {
  const char* name;
  std::optional<std::string> file;  // nothing: no file; "PORT" stands for the held port
  bool serves;                      // the document answers on the port
  bool portHeld;                    // the test holds the port while the program starts
  const char* toldOnce;             // what the one notice about the page holds; nullptr: none
  friend void PrintTo(const PageFileCase& c, std::ostream* os) { *os << c.name; }
};

class StatusPageFile : public ::testing::TestWithParam<PageFileCase> {};

TEST_P(StatusPageFile, ServesOrTellsWhyNotOnce) {
  const PageFileCase& c = GetParam();
  test::ProgramFolder folder;
  auto held = std::make_unique<HeldPort>();
  const quint16 port = held->server.serverPort();
  ASSERT_NE(port, 0);
  if (c.file) {
    std::string text = *c.file;
    if (const std::size_t at = text.find("PORT"); at != std::string::npos) text.replace(at, 4, std::to_string(port));
    folder.write(kStatusPageSettingsName, text);
  }
  if (!c.portHeld) held.reset();
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
  ASSERT_TRUE(app.start());
  platform.time.runFor(5000);

  std::string expected = c.toldOnce ? c.toldOnce : "";
  if (expected == "PORT") expected = std::to_string(port);
  int told = 0;
  const QListWidget& list = app.trafficLog().notices();
  for (int row = 0; row < list.count(); ++row) {
    const std::string text = list.item(row)->text().toStdString();
    if (text.find("ステータスページ") == std::string::npos) continue;
    ++told;
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  }
  EXPECT_EQ(told, c.toldOnce ? 1 : 0);
  if (c.portHeld) return;
  const test::RawAnswer answer = test::get(QHostAddress(QHostAddress::LocalHost), port, "/status.json");
  EXPECT_EQ(answer.status, c.serves ? 200 : 0);
  if (c.serves) {
    EXPECT_TRUE(answer.body.startsWith("{\"time\":"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, StatusPageFile,
    ::testing::Values(PageFileCase{"absent", std::nullopt, false, false, nullptr},
                      PageFileCase{"off", "Kelvora status page 1\npage=off\nport=PORT\n", false, false, nullptr},
                      PageFileCase{"loopback", "Kelvora status page 1\npage=on\nport=PORT\n", true, false, nullptr},
                      PageFileCase{"lanWithoutToken", "Kelvora status page 1\npage=on\nport=PORT\naddress=0.0.0.0\n",
                                   false, false, "token"},
                      PageFileCase{"shortToken", "Kelvora status page 1\npage=on\nport=PORT\ntoken=secret\n", false,
                                   false, "token"},
                      PageFileCase{"portInUse", "Kelvora status page 1\npage=on\nport=PORT\n", false, true, "PORT"},
                      PageFileCase{"damaged", "Kelvora status page 1\npage=on\nport=PORT\ntokn=secret-secret-secret\n",
                                   false, false, kStatusPageSettingsName}),
    test::RowName());

}  // namespace
}  // namespace kelvora
