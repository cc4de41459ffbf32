// The graph window from the main window's menu bar and its shortcut.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "app/application.h"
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

TEST_F(GraphMenu, TheViewMenuHoldsGraphWithCtrlG) {
  const QList<QAction*> menus = app.window().menuBar().actions();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus[0]->text(), QStringLiteral("表示"));
  ASSERT_TRUE(menus[0]->menu());
  const QList<QAction*> items = menus[0]->menu()->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), QStringLiteral("グラフ"));
  EXPECT_EQ(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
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

}  // namespace
}  // namespace kelvora
