// The real program on a real X server, driven by real input (XTEST) while it
// polls its loads: each action of the operator takes effect within a hang guard,
// however busy the line keeps the program. Input that only the window system
// delivers shows whether the program lets it through between serial waits;
// posted events and the offscreen platform would not.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control_points.h"
#include "operator_steps.h"
#include "program_rig.h"
#include "support/case_names.h"

namespace kelvora::test {
namespace {

constexpr const char* kName = "xin1";

class OperatorInput : public ::testing::TestWithParam<LineCase> {};

TEST_P(OperatorInput, EveryActionTakesEffectWhilePolling) {
  if (!xvfbInstalled()) GTEST_SKIP() << "no Xvfb on PATH (scripts/setup-deps installs xvfb)";
  // CH3 starts with communication off, for its box to switch it on.
  ProgramRig rig(GetParam().line, {true, true, false, true});
  ASSERT_EQ(rig.problem(), "");
  XInput& x = rig.input();
  XWindowId window{};
  ScreenRect place{};
  ASSERT_TRUE(mainWindowUp(x, window, place));
  ControlPoints points(place);
  const ChannelPanel& ch1 = points.layout().panel(Channel{0});

  // Once polling has gone round (CH4's load is the last of CH1, CH2, CH4), CH3's
  // 通信開始 makes it join the rotation: frames start to reach its load, address 2.
  ASSERT_TRUE(rig.loads().command("events on"));
  ASSERT_TRUE(rig.loads().takeLine("frame 3 ")) << "the program does not poll";
  x.click(points.centre(*points.layout().panel(Channel{2}).chkUse));
  EXPECT_TRUE(rig.loads().takeLine("frame 2 ")) << "the click on CH3's 通信開始 took no effect";
  ASSERT_TRUE(rig.loads().command("events off"));

  // The name typed into CH1's box names the file of the test 開始 starts, and
  // the window shows it running.
  const ::testing::AssertionResult started = startTest(x, window, points, ch1, rig.folder(), kName);
  EXPECT_TRUE(started) << "the typed name or the click on 開始 took no effect";

  // 終了 ends the test; the window shows it over.
  if (started) {
    x.click(points.centre(*ch1.cmdEnd));
    ::testing::AssertionResult ended = answerYes(x, "終了");
    if (ended) ended = faceShows(x, points, *ch1.cmdStart, false);
    EXPECT_TRUE(ended) << "the click on 終了 did not end the test";
  }

  // The close box ends the program, which saves its settings on the way out.
  x.sendCloseBox(window);
  const std::optional<int> exit = rig.program().awaitExit(kXHangGuardMs);
  ASSERT_TRUE(exit) << "the program did not end on its close box";
  EXPECT_EQ(*exit, 0);
  const std::vector<std::string> fields = rig.settingsFields();
  ASSERT_EQ(fields.size(), 44u);
  // UseCom of CH1 to CH4 are the 37th to 40th values.
  const std::vector<std::string> useCom(fields.begin() + 36, fields.begin() + 40);
  EXPECT_EQ(useCom, std::vector<std::string>(4, "#TRUE#")) << "UseCom of CH1 to CH4 as saved";
}

// A quiet line, where the program waits a few milliseconds a second, shows the
// input itself gets through. A busy line: every tick finds the last wait over
// and starts the next at once. Loads that never answer: every wait runs to its
// limit, and the next tick is already due.
INSTANTIATE_TEST_SUITE_P(Lines, OperatorInput, ::testing::Values(kQuietLine, kBusyLine, kSilentLoads), RowName());

}  // namespace
}  // namespace kelvora::test
