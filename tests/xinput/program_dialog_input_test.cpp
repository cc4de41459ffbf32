// The 試験プログラム dialog of the real program on a real X server, by real
// input (XTEST) while the program polls its loads: the 表示 menu opens it, the
// main window still takes a test's start beside it, and its close box closes
// only it and takes nothing.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "files/atomic_file.h"

#include "control_points.h"
#include "operator_steps.h"
#include "program/channel_programs.h"
#include "program_rig.h"
#include "support/poll_until.h"
#include "support/scripted_prompter.h"
#include "ui/program_dialog.h"

namespace kelvora::test {
namespace {

constexpr const char* kProgramTitle = "試験プログラム";

TEST(ProgramDialogInput, TheMenuOpensItAndTheMainWindowStillTakesInputBesideIt) {
  if (!xvfbInstalled()) GTEST_SKIP() << "no Xvfb on PATH (scripts/setup-deps installs xvfb)";
  ProgramRig rig(kBusyLine.line, {true, true, true, true});
  ASSERT_EQ(rig.problem(), "");
  XInput& x = rig.input();
  XWindowId window{};
  ScreenRect place{};
  ASSERT_TRUE(mainWindowUp(x, window, place));
  ControlPoints points(place);
  // 試験プログラム is the 表示 menu's fourth item.
  ASSERT_TRUE(openViewMenuItem(x, points, place, 4));
  const std::optional<XWindowId> dialog = x.awaitWindow(kProgramTitle);
  ASSERT_TRUE(dialog) << "表示 > 試験プログラム opened no window";

  // Beside the main window, not over its panels.
  const std::optional<ScreenRect> shown = x.placeOf(*dialog);
  ASSERT_TRUE(shown);
  EXPECT_GE(shown->x, place.x + place.width) << "the dialog covers the main window";
  x.focus(window);
  EXPECT_TRUE(startTest(x, window, points, points.layout().panel(Channel{0}), rig.folder(), "xprog1"))
      << "the main window took no test's start beside the open 試験プログラム dialog";

  x.sendCloseBox(*dialog);
  EXPECT_TRUE(x.awaitNoWindow(kProgramTitle)) << "its close box did not close the 試験プログラム dialog";
  EXPECT_TRUE(x.awaitWindow(kMainTitle)) << "the main window went with it";

  x.sendCloseBox(window);
  const std::optional<int> exit = rig.program().awaitExit(kXHangGuardMs);
  ASSERT_TRUE(exit) << "the program did not end on its close box";
  EXPECT_EQ(*exit, 0);
  for (Channel ch : kChannels)
    EXPECT_FALSE(std::filesystem::exists(rig.folder() / channelProgramFileName(ch))) << "closed, it took a program";
}

// The operator builds a program from a template, changes it, takes it with OK,
// and starts the channel's test.
TEST(ProgramDialogInput, AProgramFromATemplateChangedAndTakenIsKeptAndItsChannelStarts) {
  if (!xvfbInstalled()) GTEST_SKIP() << "no Xvfb on PATH (scripts/setup-deps installs xvfb)";
  ProgramRig rig(kBusyLine.line, {true, true, true, true});
  ASSERT_EQ(rig.problem(), "");
  XInput& x = rig.input();
  XWindowId window{};
  ScreenRect place{};
  ASSERT_TRUE(mainWindowUp(x, window, place));
  ControlPoints points(place);
  ASSERT_TRUE(openViewMenuItem(x, points, place, 4));
  const std::optional<XWindowId> dialog = x.awaitWindow(kProgramTitle);
  ASSERT_TRUE(dialog) << "表示 > 試験プログラム opened no window";
  const std::optional<ScreenRect> shown = x.placeOf(*dialog);
  ASSERT_TRUE(shown);

  State state;
  ScriptedPrompter prompter;
  ProgramDialog layout(
      state, prompter, [](Channel, const std::optional<StepProgram>&) { return true; }, nullptr);
  // Laid out as shown, but never on the screen.
  layout.setAttribute(Qt::WA_DontShowOnScreen);
  layout.setFixedSize(shown->width, shown->height);
  layout.show();
  auto control = [&](const char* name) -> QWidget& { return *layout.findChild<QWidget*>(QString::fromLatin1(name)); };

  // The button's menu: the pointer moved off it leaves no entry chosen, so
  // Down comes to its first entry, 定電流.
  x.click(centreOf(control("cmdTemplate"), layout, *shown));
  x.moveTo({shown->x + shown->width / 2, shown->y + shown->height - 5});
  x.pressKey("Down");
  x.pressKey("Return");
  x.click(centreOf(control("txtName"), layout, *shown));
  x.focus(*dialog);
  x.pressKey("End");
  ASSERT_TRUE(x.type("x1"));
  x.click(centreOf(layout.okButton(), layout, *shown));

  const std::filesystem::path file = rig.folder() / channelProgramFileName(kCh1);
  const auto kept = [&] {
    const auto text = readSmallFile(file, 64 * 1024);
    return text && text->find("name 定電流x1\n") != std::string::npos && text->find("cc ") != std::string::npos;
  };
  EXPECT_TRUE(pollUntil(kXHangGuardMs, kept)) << "the changed template and OK did not reach the channel's file: "
                                              << readSmallFile(file, 64 * 1024).value_or("(none)");
  EXPECT_TRUE(x.awaitNoWindow(kProgramTitle)) << "OK did not close the dialog";

  x.focus(window);
  EXPECT_TRUE(startTest(x, window, points, points.layout().panel(Channel{0}), rig.folder(), "xprog2"))
      << "the channel with the program taken did not start";

  x.sendCloseBox(window);
  const std::optional<int> exit = rig.program().awaitExit(kXHangGuardMs);
  ASSERT_TRUE(exit) << "the program did not end on its close box";
  EXPECT_EQ(*exit, 0);
}

}  // namespace
}  // namespace kelvora::test
