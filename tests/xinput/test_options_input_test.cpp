// The 試験条件 dialog of the real program on a real X server, by real input
// (XTEST) while the program polls its loads: the 表示 menu opens it, a value
// typed into it and its OK reach the program, which keeps them in its file at
// once, however busy the line.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "control_points.h"
#include "core/state.h"
#include "files/atomic_file.h"
#include "files/test_options_file.h"
#include "operator_steps.h"
#include "program_rig.h"
#include "support/case_names.h"
#include "support/poll_until.h"
#include "ui/test_options_dialog.h"
#include "ui/test_options_form.h"

namespace kelvora::test {
namespace {

constexpr const char* kOptionsTitle = "試験条件";

class TestOptionsInput : public ::testing::TestWithParam<LineCase> {};

TEST_P(TestOptionsInput, TheMenuOpensItAndWhatIsTypedIsKept) {
  if (!xvfbInstalled()) GTEST_SKIP() << "no Xvfb on PATH (scripts/setup-deps installs xvfb)";
  ProgramRig rig(GetParam().line, {true, true, true, true});
  ASSERT_EQ(rig.problem(), "");
  XInput& x = rig.input();
  XWindowId window{};
  ScreenRect place{};
  ASSERT_TRUE(mainWindowUp(x, window, place));
  ControlPoints points(place);
  // 試験条件 is the 表示 menu's second item.
  ASSERT_TRUE(openViewMenuItem(x, points, place, 2));
  const std::optional<XWindowId> dialog = x.awaitWindow(kOptionsTitle);
  ASSERT_TRUE(dialog) << "表示 > 試験条件 opened no dialog";
  const std::optional<ScreenRect> shown = x.placeOf(*dialog);
  ASSERT_TRUE(shown);

  State state;
  TestOptionsDialog layout(state, nullptr);
  // Laid out as when shown, but never on the screen.
  layout.setAttribute(Qt::WA_DontShowOnScreen);
  layout.show();
  const TestOptionsForm& form = layout.form();
  x.click(centreOf(*form.txtEndCapacity, layout, *shown));
  x.focus(*dialog);  // as a window manager does with a window clicked
  ASSERT_TRUE(x.type("2.5"));
  x.click(centreOf(*form.cmdOk, layout, *shown));

  const std::filesystem::path file = rig.folder() / kTestOptionsName;
  const auto kept = [&] {
    const auto text = readSmallFile(file, 16 * 1024);
    const auto read = text ? parseTestOptions(*text) : TestOptionsReading{};
    return read.options && (*read.options)[kCh1].EndCapacityAh == 2.5;
  };
  EXPECT_TRUE(pollUntil(kXHangGuardMs, kept)) << "the typed capacity and OK did not reach the program";
  EXPECT_TRUE(x.awaitNoWindow(kOptionsTitle)) << "OK did not close the dialog";

  x.sendCloseBox(window);
  const std::optional<int> exit = rig.program().awaitExit(kXHangGuardMs);
  ASSERT_TRUE(exit) << "the program did not end on its close box";
  EXPECT_EQ(*exit, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, TestOptionsInput, ::testing::Values(kBusyLine, kSilentLoads), RowName());

}  // namespace
}  // namespace kelvora::test
