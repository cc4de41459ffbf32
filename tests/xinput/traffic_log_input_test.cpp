// The 通信ログ window of the real program on a real X server, by real input
// (XTEST) while the program polls its loads: the 表示 menu opens it, the main
// window still takes a test's start beside it, and its own close box closes only
// it.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

#include "control_points.h"
#include "files/window_place.h"
#include "operator_steps.h"
#include "program_rig.h"

namespace kelvora::test {
namespace {

constexpr const char* kLogTitle = "通信ログ";

TEST(TrafficLogInput, TheMenuOpensItBesideAMainWindowThatStillTakesInput) {
  if (!xvfbInstalled()) GTEST_SKIP() << "no Xvfb on PATH (scripts/setup-deps installs xvfb)";
  ProgramRig rig(kBusyLine.line, {true, true, true, true});
  ASSERT_EQ(rig.problem(), "");
  XInput& x = rig.input();
  XWindowId window{};
  ScreenRect place{};
  ASSERT_TRUE(mainWindowUp(x, window, place));
  ControlPoints points(place);
  // 通信ログ is the 表示 menu's third item.
  ASSERT_TRUE(openViewMenuItem(x, points, place, 3));
  const std::optional<XWindowId> log = x.awaitWindow(kLogTitle);
  ASSERT_TRUE(log) << "表示 > 通信ログ opened no window";

  x.focus(window);
  EXPECT_TRUE(startTest(x, window, points, points.layout().panel(Channel{0}), rig.folder(), "xlog1"))
      << "the main window took no test's start beside the open 通信ログ window";

  x.sendCloseBox(*log);
  EXPECT_TRUE(x.awaitNoWindow(kLogTitle)) << "its close box did not close the 通信ログ window";
  EXPECT_TRUE(x.awaitWindow(kMainTitle)) << "the main window went with it";

  x.sendCloseBox(window);
  const std::optional<int> exit = rig.program().awaitExit(kXHangGuardMs);
  ASSERT_TRUE(exit) << "the program did not end on its close box";
  EXPECT_EQ(*exit, 0);
  EXPECT_TRUE(std::filesystem::exists(rig.folder() / kTrafficLogPlaceName)) << "the window's place was not kept";
}

}  // namespace
}  // namespace kelvora::test
