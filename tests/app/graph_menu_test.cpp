// The graph window from the main window's menu bar and its shortcut.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/application.h"
#include "files/window_place.h"
#include "program_folder.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"
#include "virtual_platform.h"

namespace kelvora {
namespace {

class GraphMenu : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app.start()); }
  void TearDown() override { app.requestClose(); }

  test::ProgramFolder folder;
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
};

TEST_F(GraphMenu, TheViewMenuHoldsGraphWithCtrlGTestOptionsTrafficLogAndProgram) {
  const QList<QAction*> menus = app.window().menuBar().actions();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus[0]->text(), QStringLiteral("表示"));
  ASSERT_TRUE(menus[0]->menu());
  const QList<QAction*> items = menus[0]->menu()->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), QStringLiteral("グラフ"));
  EXPECT_EQ(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
  EXPECT_EQ(items[1]->text(), QStringLiteral("試験条件"));
  EXPECT_EQ(items[2]->text(), QStringLiteral("通信ログ"));
  EXPECT_EQ(items[3]->text(), QStringLiteral("試験プログラム"));
}

TEST_F(GraphMenu, OpensFromTheMenuAndFromCtrlGOwnedByTheMainWindow) {
  EXPECT_FALSE(app.graph().isVisible());
  app.window().actGraph->trigger();
  EXPECT_TRUE(app.graph().isVisible());
  EXPECT_EQ(app.graph().parentWidget(), &app.window());
  EXPECT_FALSE(app.graph().isModal());
  app.graph().close();
  EXPECT_FALSE(app.graph().isVisible());

  app.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&app.window()));
  QTest::keyClick(&app.window(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(app.graph().isVisible());
}

// The graph window's place outlives the program in a file of its own; the
// settings file keeps its 44 values.
TEST(GraphPlaceFile, TheWindowOpensWhereItWasInTheLastRun) {
  test::ProgramFolder folder;
  std::optional<QRect> place;
  {
    test::VirtualPlatform platform;
    Application app{platform, folder.path()};
    ASSERT_TRUE(app.start());
    app.window().actGraph->trigger();
    app.graph().move(60, 70);
    app.graph().resize(500, 420);
    place = app.graph().place();
    app.requestClose();
  }
  ASSERT_TRUE(place);
  EXPECT_EQ(folder.read(kGraphPlaceName), "x=60\ty=70\twidth=500\theight=420\n");
  const std::string settings = folder.read("dsetSystem.ini");
  EXPECT_EQ(std::count(settings.begin(), settings.end(), ','), 43) << settings;

  test::VirtualPlatform platform;
  Application next{platform, folder.path()};
  ASSERT_TRUE(next.start());
  next.window().actGraph->trigger();
  EXPECT_EQ(next.graph().place(), place);
  next.requestClose();
}

// A file that gives no place only means the first opening's place: no box, and
// the close writes a good one.
TEST(GraphPlaceFile, ADamagedFileOpensTheWindowBesideTheMainWindowAndIsReplaced) {
  test::ProgramFolder folder;
  folder.write(kGraphPlaceName, "x=60\ty=seventy\n");
  test::VirtualPlatform platform;
  Application app{platform, folder.path()};
  ASSERT_TRUE(app.start());
  const std::size_t boxes = platform.prompter.boxes.size();
  app.window().actGraph->trigger();
  ASSERT_TRUE(app.graph().isVisible());
  EXPECT_TRUE(app.window().screen()->availableGeometry().contains(app.graph().frameGeometry()));
  EXPECT_EQ(platform.prompter.boxes.size(), boxes);
  const QRect shown(app.graph().pos(), app.graph().size());
  app.requestClose();
  EXPECT_EQ(readWindowPlace(folder / kGraphPlaceName),
            (WindowPlace{shown.x(), shown.y(), shown.width(), shown.height()}));
}

}  // namespace
}  // namespace kelvora
