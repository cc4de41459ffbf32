// A Japanese keyboard left in full-width (全角) mode, at the real program on a
// real X server: the end voltage typed as "１１．５" into the settings dialog is
// read as 11.5 V, and the test it then starts ends on that voltage with its load
// off.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control_points.h"
#include "core/numbers.h"
#include "operator_steps.h"
#include "program_rig.h"
#include "support/poll_until.h"
#include "support/scripted_prompter.h"
#include "support/text_lines.h"
#include "ui/settings_dialog.h"

namespace kelvora::test {
namespace {

constexpr const char* kName = "zenkaku1";
constexpr const char* kDialogTitle = "CH1 設定画面";
// A straight 12.6 V to 10.0 V cell of 0.01 Ah at 1 A, four times real time: the
// reading falls below 11.5 V some four seconds after the load goes on.
const LineSetup kDischargingLine{3, 250, "chem=linear,capacity=0.01,speedup=4"};
// A guard against a hang, long enough for the discharge.
constexpr int kDischargeGuardMs = 60000;

bool loadOn(LoadSimProcess& loads) {
  if (!loads.command("show 0")) return false;
  const auto line = loads.takeLine("load 0 ");
  return line && line->find(" on=1 ") != std::string::npos;
}

TEST(FullWidthInput, AnEndVoltageTypedInFullWidthEndsTheTest) {
  if (!xvfbInstalled()) GTEST_SKIP() << "no Xvfb on PATH (scripts/setup-deps installs xvfb)";
  ProgramRig rig(kDischargingLine, {true, false, false, false});
  ASSERT_EQ(rig.problem(), "");
  XInput& x = rig.input();
  XWindowId window{};
  ScreenRect place{};
  ASSERT_TRUE(mainWindowUp(x, window, place));
  ControlPoints points(place);
  const ChannelPanel& ch1 = points.layout().panel(kCh1);
  // The load has answered once: the program knows it is under PC control.
  ASSERT_TRUE(rig.loads().command("events on"));
  ASSERT_TRUE(rig.loads().takeLine("reply 0 ")) << "the program does not poll";
  ASSERT_TRUE(rig.loads().command("events off"));

  x.click(points.centre(*ch1.cmdSetting));
  const std::optional<XWindowId> dialog = x.awaitWindow(kDialogTitle);
  ASSERT_TRUE(dialog) << "設定 opened no dialog";
  const std::optional<ScreenRect> shown = x.placeOf(*dialog);
  ASSERT_TRUE(shown);
  State state;
  state.Tables.fill();
  ScriptedPrompter prompter;
  SettingsDialog layout(state, prompter, nullptr);
  // Laid out as when shown, but never on the screen.
  layout.setAttribute(Qt::WA_DontShowOnScreen);
  layout.openFor(kCh1);
  const auto* endVolt = layout.findChild<QLineEdit*>(QStringLiteral("txtEndVolt"));
  const auto* change = layout.findChild<QPushButton*>(QStringLiteral("cmdChange"));
  ASSERT_TRUE(endVolt && change);

  x.click(centreOf(*endVolt, layout, *shown));
  x.focus(*dialog);  // as a window manager does with a window clicked
  x.pressKey("End");
  for (int i = 0; i < 8; ++i) x.pressKey("BackSpace");  // "1.000"
  ASSERT_TRUE(x.type("１１．５"));
  x.click(centreOf(*change, layout, *shown));
  ASSERT_TRUE(answerYes(x, "変更 (設定を変更しますか？)"));
  ASSERT_TRUE(x.awaitNoWindow(kDialogTitle)) << "the apply did not close the dialog";

  // Started with its one question: an end voltage above 0 asks nothing more.
  ASSERT_TRUE(startTest(x, window, points, ch1, rig.folder(), kName));
  EXPECT_TRUE(faceShows(x, points, *ch1.cmdStart, false, kDischargeGuardMs)) << "the test did not end by itself";
  EXPECT_TRUE(pollUntil(kXHangGuardMs, [&] { return !loadOn(rig.loads()); })) << "the load stayed on";

  // Every line holds the end voltage as read; the test ran down to it.
  const std::vector<std::string> lines = cp932FileLines(rig.folder() / (std::string(kName) + ".csv"));

  ASSERT_GE(lines.size(), 4u);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(splitCommas(lines[i]).at(4), "11.500") << lines[i];
  double first = 0;
  double last = 0;
  ASSERT_TRUE(parseDecimal(splitCommas(lines[1]).at(3), first));
  ASSERT_TRUE(parseDecimal(splitCommas(lines.back()).at(3), last));
  EXPECT_GT(first, 11.5);
  EXPECT_LT(last, 11.5);

  x.sendCloseBox(window);
  const std::optional<int> exit = rig.program().awaitExit(kXHangGuardMs);
  ASSERT_TRUE(exit) << "the program did not end on its close box";
  EXPECT_EQ(*exit, 0);
  // EndVolt of CH1 is the 25th value of the settings.
  const std::vector<std::string> fields = rig.settingsFields();
  ASSERT_EQ(fields.size(), 44u);
  EXPECT_EQ(fields[24], "11.5");
}

}  // namespace
}  // namespace kelvora::test
