// The 通信ログ window of the whole program on virtual time: 表示 > 通信ログ opens
// it; the operator notices stand at its top, newest first, each with its local
// time, and below them the traffic list's lines as the main window keeps them.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "files/run_journal.h"
#include "files/window_place.h"
#include "notice_texts.h"
#include "program_folder.h"
#include "ui/main_window.h"
#include "ui/traffic_log_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

// CH1 alone, a 3710A at address 0 under PC control, CC 1 A, end voltage 10.5 V,
// 9600 baud, 1 s samples, 100 ms polls, communication on.
const std::string kSettings =
    "0,0,0,0,30,30,30,30,150,150,150,150,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,1,1,1,1,"
    "10.5,10.5,10.5,10.5,1,1,0,1,2,3,1,100,#TRUE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#,#FALSE#\r\n";

constexpr const char* kRefusal = "スリープ防止を取得できません";

// The program at 18:00:00 local time (09:00 UTC) on CH1's settings, its load
// on the line; a damaged run journal in its folder, which it refuses with a box.
class TrafficLog : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.write("dsetSystem.ini", kSettings);
    folder.write(kRunJournalName, "Kelvora run journal 1\nchannel=1\taddress=0\n");
    platform.loadsOnLine = true;
    test::VirtualLoads::Load& load = platform.loads.load(0);
    load.pcControl = true;
    load.mode = kModeCC;
    load.ccData = 1000;
    platform.sleepGuard.refusal = kRefusal;
    platform.prompter.answer(true);  // communication
    ASSERT_TRUE(app.start());
  }
  void TearDown() override { app.requestClose(); }

  void startTest(const char* name) {
    platform.prompter.answer(true);
    app.window().panel(kCh1).txtFileName->setText(QString::fromUtf8(name));
    app.window().panel(kCh1).cmdStart->click();
    ASSERT_TRUE(isTrue(app.state().Run[kCh1].Testing));
  }
  void endTest() {
    platform.prompter.answer(true);
    app.window().panel(kCh1).cmdEnd->click();
    ASSERT_FALSE(isTrue(app.state().Run[kCh1].Testing));
  }

  std::vector<std::string> notices() { return test::noticeTexts(app.trafficLog()); }
  std::vector<QString> mainTraffic() {
    std::vector<QString> texts;
    const QListWidget& list = *app.window().lstComData;
    for (int row = 0; row < list.count(); ++row) texts.push_back(list.item(row)->text());
    return texts;
  }
  // The window's traffic lines once it brought them up to date, as its timer does.
  std::vector<QString> windowTraffic() {
    app.trafficLog().refresh();
    std::vector<QString> texts;
    const QListWidget& list = app.trafficLog().traffic();
    for (int row = 0; row < list.count(); ++row) texts.push_back(list.item(row)->text());
    return texts;
  }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
};

TEST_F(TrafficLog, TheViewMenuOpensAWindowOfItsOwnNeverModal) {
  EXPECT_FALSE(app.trafficLog().isVisible());
  app.window().actTrafficLog->trigger();
  EXPECT_TRUE(app.trafficLog().isVisible());
  EXPECT_TRUE(app.trafficLog().isWindow());
  EXPECT_EQ(app.trafficLog().parentWidget(), &app.window());
  EXPECT_FALSE(app.trafficLog().isModal());
  EXPECT_EQ(app.trafficLog().windowTitle(), QStringLiteral("通信ログ"));
}

// A box's text, then each refused sleep lock: the newest at the top, each with
// the local time it came at; none of them in the traffic list.
TEST_F(TrafficLog, NoticesStandNewestFirstWithTheirLocalTime) {
  platform.time.runFor(1000);
  startTest("awake1");
  platform.time.runFor(60'000);
  endTest();
  platform.time.runFor(5000);  // the load reports off: the lock is let go
  startTest("awake2");
  platform.time.runFor(1000);

  const std::vector<std::string> shown = notices();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "2026/12/22 18:01:06  " + std::string(kRefusal));
  EXPECT_EQ(shown[1], "2026/12/22 18:00:01  " + std::string(kRefusal));
  // The journal's box says it too, its line break a blank.
  EXPECT_EQ(shown[2].rfind("2026/12/22 18:00:00  ", 0), 0u) << shown[2];
  EXPECT_NE(shown[2].find("読めません"), std::string::npos) << shown[2];
  EXPECT_EQ(shown[2].find('\n'), std::string::npos) << shown[2];
  // The box itself opened as before.
  ASSERT_FALSE(platform.prompter.boxes.empty());
  EXPECT_TRUE(platform.prompter.boxes[0].error);
  EXPECT_NE(platform.prompter.boxes[0].text.find("読めません"), std::string::npos);

  for (const QString& line : mainTraffic()) EXPECT_FALSE(line.contains(QString::fromUtf8(kRefusal)));
}

// The window shows the main window's traffic list line for line while it is
// open, past the list's limit too, and the hidden window holds no copy.
TEST_F(TrafficLog, TheWindowShowsTheTrafficListLineForLine) {
  platform.time.runFor(1000);
  app.window().actTrafficLog->trigger();
  platform.time.runFor(2000);
  ASSERT_GT(mainTraffic().size(), 6u);
  EXPECT_EQ(windowTraffic(), mainTraffic());
  EXPECT_TRUE(mainTraffic().front().startsWith(QStringLiteral("Time\t")));
  platform.time.runFor(60'000);  // the list starts again after 999 entries
  EXPECT_EQ(windowTraffic(), mainTraffic());

  app.trafficLog().close();
  EXPECT_EQ(app.trafficLog().traffic().count(), 0);
  platform.time.runFor(1000);
  app.window().actTrafficLog->trigger();
  EXPECT_EQ(windowTraffic(), mainTraffic());
}

// The window's place outlives the program as the graph window's does; a
// program that never opened it leaves no file.
TEST(TrafficLogPlaceFile, TheWindowOpensWhereItWasInTheLastRunThatOpenedIt) {
  test::ProgramFolder folder;
  {
    test::VirtualPlatform platform;
    Application app{platform, folder.path()};
    ASSERT_TRUE(app.start());
    app.requestClose();
  }
  EXPECT_FALSE(std::filesystem::exists(folder / kTrafficLogPlaceName));
  std::optional<QRect> place;
  {
    test::VirtualPlatform platform;
    Application app{platform, folder.path()};
    ASSERT_TRUE(app.start());
    app.window().actTrafficLog->trigger();
    app.trafficLog().move(60, 70);
    app.trafficLog().resize(500, 420);
    place = app.trafficLog().place();
    app.requestClose();
  }
  EXPECT_EQ(folder.read(kTrafficLogPlaceName), "x=60\ty=70\twidth=500\theight=420\n");
  test::VirtualPlatform platform;
  Application next{platform, folder.path()};
  ASSERT_TRUE(next.start());
  next.window().actTrafficLog->trigger();
  EXPECT_EQ(next.trafficLog().place(), place);
  next.requestClose();
}

}  // namespace
}  // namespace kelvora
