// The 100 ms panel redraw: full and blanked panels, the alarm field and the
// enabling of the test buttons and the sync box.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/com_code_print.h"
#include "support/painted_colour.h"
#include "ui/label_fit.h"
#include "ui/main_window.h"
#include "ui/panel_refresh.h"
#include "ui/window_style.h"

namespace kelvora {
namespace {

QString textOf(const QLabel* label) { return label->text(); }
QColor background(const QWidget* w, QPalette::ColorRole role) { return w->palette().color(QPalette::Active, role); }

class PanelRefreshTest : public ::testing::Test {
 protected:
  static constexpr Channel kCh{2};
  PanelRefreshTest() {
    state.Tables.fill();
    state.Setting[kCh].UseCom = kTrue;
  }
  ChannelPanel& panel() { return window.panel(kCh); }
  DeviceStatus& status() { return state.Status[kCh]; }
  ChannelRun& run() { return state.Run[kCh]; }

  State state;
  MainWindow window;
  PanelRefresh refresh{state, window.panel(kCh), kCh};
};

TEST_F(PanelRefreshTest, ChannelNotYetAnsweredShowsZeros) {
  state.Setting[kCh].EndVolt = 10.5;
  refresh.onTimer();
  const ChannelPanel& p = panel();
  EXPECT_EQ(textOf(p.lblUseModel), "3710A");
  EXPECT_EQ(textOf(p.lblControl), "Local");
  EXPECT_EQ(textOf(p.lblTestMode), "-");
  EXPECT_EQ(textOf(p.lblTestData), "-");  // no mode: keeps its text
  EXPECT_EQ(textOf(p.lblTestSymbol), "-");
  EXPECT_EQ(textOf(p.lblpvVolt), "0.000");
  EXPECT_EQ(textOf(p.lblEndVolt), "10.500");
  EXPECT_EQ(textOf(p.lblpvAmp), "0.000");
  EXPECT_EQ(textOf(p.lblpvWat), "0.0");
  EXPECT_EQ(textOf(p.lblpvOhm), "0.00");
  EXPECT_EQ(textOf(p.lblLoadState), "OFF");
  EXPECT_EQ(textOf(p.lblAlarm), "None");
  EXPECT_EQ(background(p.lblAlarm, QPalette::Window), colour::face());
}

TEST_F(PanelRefreshTest, FullPanelShowsWhatTheLoadReports) {
  state.Setting[kCh].UseModel = 1;
  status() = DeviceStatus{};
  status().pvVolt = 12.3455;
  status().pvAmp = 2.0005;
  status().pvWat = 24.65;
  status().pvOhm = 6.175;
  status().PCControl = kTrue;
  status().LoadOn = kTrue;
  status().TestMode = 3;
  status().TestData = 10.255;
  run().ElapsedText = "1:02:05";
  refresh.onTimer();
  const ChannelPanel& p = panel();
  EXPECT_EQ(textOf(p.lblUseModel), "3711A");
  EXPECT_EQ(textOf(p.lblControl), "PC");
  EXPECT_EQ(textOf(p.lblTestMode), "CR");
  EXPECT_EQ(textOf(p.lblTestData), "10.26");
  EXPECT_EQ(textOf(p.lblTestSymbol), "Ω");
  EXPECT_EQ(textOf(p.lblpvVolt), "12.346");
  EXPECT_EQ(textOf(p.lblpvAmp), "2.001");
  EXPECT_EQ(textOf(p.lblpvWat), "24.7");
  EXPECT_EQ(textOf(p.lblpvOhm), "6.18");
  EXPECT_EQ(textOf(p.lblLoadState), "ON");
  EXPECT_EQ(background(p.lblLoadState, QPalette::Window), colour::kRed);
  EXPECT_EQ(textOf(p.lblTime), "1:02:05");
}

struct SetpointCase {
  const char* name;
  std::int16_t mode;
  const char* text;
  const char* unit;
};

class SetpointPattern : public PanelRefreshTest, public ::testing::WithParamInterface<SetpointCase> {};

TEST_P(SetpointPattern, FollowsTheReportedMode) {
  status().TestMode = GetParam().mode;
  status().TestData = 2.25;
  refresh.onTimer();
  EXPECT_EQ(textOf(panel().lblTestData), GetParam().text);
  EXPECT_EQ(textOf(panel().lblTestSymbol), GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(Modes, SetpointPattern,
                         ::testing::Values(SetpointCase{"Cc", 1, "2.250", "A"}, SetpointCase{"Cp", 2, "2.3", "W"},
                                           SetpointCase{"Cr", 3, "2.25", "Ω"}),
                         test::RowName());

TEST_F(PanelRefreshTest, ValuesOutsideTheTablesShowDashAndKeepTheSetpoint) {
  status().TestMode = 1;
  status().TestData = 1.5;
  refresh.onTimer();
  status().TestMode = 9;
  status().TestData = 7;
  state.Setting[kCh].UseModel = -3;
  refresh.onTimer();
  EXPECT_EQ(textOf(panel().lblTestMode), "-");
  EXPECT_EQ(textOf(panel().lblTestSymbol), "-");
  EXPECT_EQ(textOf(panel().lblTestData), "1.500");
  EXPECT_EQ(textOf(panel().lblUseModel), "-");
}

TEST_F(PanelRefreshTest, FlagsHoldingNeitherTrueNorFalseLeaveTheirFieldsAlone) {
  status().PCControl = kTrue;
  status().LoadOn = kTrue;
  refresh.onTimer();
  status().PCControl = Flag{1};
  status().LoadOn = Flag{1};
  refresh.onTimer();
  EXPECT_EQ(textOf(panel().lblControl), "PC");
  EXPECT_EQ(textOf(panel().lblLoadState), "ON");
}

struct AlarmCase {
  const char* name;
  ComCode comError;
  bool overHeat, overVolt, overPower, wrongVolt;
  std::int16_t code;
  const char* caption;
  const char* tipSays = "";  // what the field's tooltip says; "" for no tooltip
};

class AlarmField : public PanelRefreshTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(AlarmField, ShowsTheHighestRankingAlarm) {
  const AlarmCase& c = GetParam();
  run().ComError = c.comError;
  status().OverHeat = toFlag(c.overHeat);
  status().OverVolt = toFlag(c.overVolt);
  status().OverPower = toFlag(c.overPower);
  status().WrongVolt = toFlag(c.wrongVolt);
  refresh.onTimer();
  EXPECT_EQ(run().AlarmCode, c.code);
  EXPECT_EQ(textOf(panel().lblAlarm), c.caption);
  const bool known = std::string_view(c.caption) != "-";
  EXPECT_EQ(background(panel().lblAlarm, QPalette::Window), c.code != 0 && known ? colour::kRed : colour::face());
  const std::string tip = panel().lblAlarm->toolTip().toStdString();
  if (*c.tipSays == '\0') {
    EXPECT_EQ(tip, "");
  } else {
    EXPECT_EQ(tip.rfind(std::string(c.caption) + ": ", 0), 0u) << tip;
    EXPECT_NE(tip.find(c.tipSays), std::string::npos) << tip;
    EXPECT_NE(tip.find("確かめてください"), std::string::npos) << tip;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, AlarmField,
    ::testing::Values(AlarmCase{"None", ComCode::Ok, false, false, false, false, 0, "None"},
                      AlarmCase{"ComErr1", ComCode::PortFailed, false, false, false, false, 1, "COM Err 1",
                                "シリアルポートを使えません"},
                      AlarmCase{"ComErr2OverHeat", ComCode::NoReply, true, false, false, false, 2, "COM Err 2",
                                "応答がありません"},
                      AlarmCase{"ComErr3WrongVolt", ComCode::Mismatch, false, false, false, true, 3, "COM Err 3",
                                "送った設定を読み返すと"},
                      AlarmCase{"OverHeatWrongVolt", ComCode::Ok, true, false, false, true, 10, "OverHeat"},
                      AlarmCase{"OverVoltAndBelow", ComCode::Ok, false, true, true, true, 11, "OverVolt"},
                      AlarmCase{"OverPowerWrongVolt", ComCode::Ok, false, false, true, true, 12, "OverPower"},
                      AlarmCase{"WrongVolt", ComCode::Ok, false, false, false, true, 13, "WrongVolt"},
                      AlarmCase{"UnknownCode", static_cast<ComCode>(7), true, false, false, false, 7, "-"}),
    test::RowName());

// The tooltip follows the code shown: cleared by a good reply and on a blank panel.
TEST_F(PanelRefreshTest, TheAlarmTooltipGoesWithTheCommunicationError) {
  run().ComError = ComCode::NoReply;
  refresh.onTimer();
  ASSERT_NE(panel().lblAlarm->toolTip(), "");
  run().ComError = ComCode::Ok;
  refresh.onTimer();
  EXPECT_EQ(panel().lblAlarm->toolTip(), "");
  run().ComError = ComCode::PortFailed;
  refresh.onTimer();
  ASSERT_NE(panel().lblAlarm->toolTip(), "");
  state.Setting[kCh].UseCom = kFalse;
  refresh.onTimer();
  EXPECT_EQ(panel().lblAlarm->toolTip(), "");
}

TEST_F(PanelRefreshTest, BlankPanelShowsDashesButKeepsTheAlarmCode) {
  status().pvVolt = 3;
  status().LoadOn = kTrue;
  status().OverVolt = kTrue;
  run().EndReached = kTrue;
  run().ElapsedText = "0:00:05";
  refresh.onTimer();
  ASSERT_FALSE(panel().lblTestFinish->isHidden());

  state.Setting[kCh].UseCom = kFalse;
  refresh.onTimer();
  const ChannelPanel& p = panel();
  for (const QLabel* field : {p.lblControl, p.lblUseModel, p.lblTestMode, p.lblTestData, p.lblTestSymbol, p.lblpvVolt,
                              p.lblEndVolt, p.lblpvAmp, p.lblpvWat, p.lblpvOhm, p.lblLoadState, p.lblAlarm, p.lblTime})
    EXPECT_EQ(textOf(field), "-") << field->geometry().x();
  EXPECT_EQ(background(p.lblLoadState, QPalette::Window), colour::face());
  EXPECT_EQ(background(p.lblAlarm, QPalette::Window), colour::face());
  EXPECT_EQ(run().AlarmCode, 11);
  EXPECT_TRUE(p.lblTestFinish->isHidden());
}

TEST_F(PanelRefreshTest, EndBannerFollowsEndReached) {
  run().EndReached = kTrue;
  refresh.onTimer();
  EXPECT_FALSE(panel().lblTestFinish->isHidden());
  run().EndReached = kFalse;
  refresh.onTimer();
  EXPECT_TRUE(panel().lblTestFinish->isHidden());
}

struct BannerCase {
  const char* name;
  EndReason cause;
  const char* text;
  friend std::ostream& operator<<(std::ostream& os, const BannerCase& c) { return os << c.name; }
};

class EndBanner : public PanelRefreshTest, public ::testing::WithParamInterface<BannerCase> {};

// The banner names the end reached, whole inside its green in the font fitted
// to the end voltage's text.
TEST_P(EndBanner, NamesTheEndReachedAndShowsItWhole) {
  const BannerCase& c = GetParam();
  run().EndReached = kTrue;
  run().EndCause = c.cause;
  refresh.onTimer();
  QLabel& banner = *panel().lblTestFinish;
  EXPECT_FALSE(banner.isHidden());
  EXPECT_EQ(banner.text(), QString::fromUtf8(c.text));
  const QSize needs = inkNeeds(banner, banner.font());
  EXPECT_LE(needs.width(), banner.contentsRect().width());
  EXPECT_LE(needs.height(), banner.contentsRect().height());
}

INSTANTIATE_TEST_SUITE_P(Ends, EndBanner,
                         ::testing::Values(BannerCase{"voltage", EndReason::Voltage, " 終止電圧 到達"},
                                           BannerCase{"no cause noted", EndReason::None, " 終止電圧 到達"},
                                           BannerCase{"capacity", EndReason::Capacity, " 容量 到達"},
                                           BannerCase{"energy", EndReason::Energy, " 電力量 到達"},
                                           BannerCase{"time", EndReason::Time, " 時間 到達"}),
                         test::RowName());

// The banner's text is written when the end changes, not on every refresh.
TEST_F(PanelRefreshTest, TheBannersTextIsWrittenOnlyWhenTheEndChanges) {
  run().EndReached = kTrue;
  run().EndCause = EndReason::Capacity;
  refresh.onTimer();
  panel().lblTestFinish->setText("untouched");
  refresh.onTimer();
  EXPECT_EQ(textOf(panel().lblTestFinish), "untouched");
  run().EndCause = EndReason::Voltage;
  refresh.onTimer();
  EXPECT_EQ(textOf(panel().lblTestFinish), QStringLiteral(" 終止電圧 到達"));
}

struct GradedCase {
  const char* name;
  Grade grade;
  EndReason cause;
  bool byHand;
  const char* text;
  QColor face;
  const char* tip;
  friend std::ostream& operator<<(std::ostream& os, const GradedCase& c) { return os << c.name; }
};

class GradedBanner : public PanelRefreshTest, public ::testing::WithParamInterface<GradedCase> {};

// A graded test's banner names its grade on the grade's colour, its end in the
// tooltip; a test ended by hand says so. The text shows whole, painted on its face, in a larger font.
TEST_P(GradedBanner, NamesTheGradeOnItsColour) {
  const GradedCase& c = GetParam();
  window.show();
  run().EndReached = c.byHand ? kFalse : kTrue;
  run().EndedByHand = c.byHand ? kTrue : kFalse;
  run().EndCause = c.cause;
  run().EndGrade = c.grade;
  refresh.onTimer();
  QLabel& banner = *panel().lblTestFinish;
  EXPECT_FALSE(banner.isHidden());
  EXPECT_EQ(banner.text(), QString::fromUtf8(c.text));
  EXPECT_EQ(banner.toolTip(), QString::fromUtf8(c.tip));
  EXPECT_EQ(test::mostPaintedColour(banner), c.face.rgb());
  // Shorter than the ends' texts, drawn larger than theirs so it reads from afar.
  EXPECT_GT(banner.font().pointSizeF(), MainWindow().panel(kCh).lblTestFinish->font().pointSizeF() + 1);
  const QSize needs = inkNeeds(banner, banner.font());
  EXPECT_LE(needs.width(), banner.contentsRect().width());
  EXPECT_LE(needs.height(), banner.contentsRect().height());
}

INSTANTIATE_TEST_SUITE_P(
    Grades, GradedBanner,
    ::testing::Values(
        GradedCase{"pass", Grade::Pass, EndReason::Capacity, false, "合格", colour::kGreen, "容量到達"},
        GradedCase{"fail", Grade::Fail, EndReason::Voltage, false, "不合格", colour::kRed, "終止電圧到達"},
        GradedCase{"fail no cause", Grade::Fail, EndReason::None, false, "不合格", colour::kRed, "終止電圧到達"},
        GradedCase{"fail by hand", Grade::Fail, EndReason::None, true, "不合格", colour::kRed, "終了 (手動)"},
        GradedCase{"by hand", Grade::None, EndReason::None, true, "終了 (手動)", colour::kGreen, ""}),
    test::RowName());

// Without a grade, a voltage end paints as the banner always did: the pixels of
// a new window's banner. After a red 不合格 the next test's end is green again.
TEST_F(PanelRefreshTest, AnUngradedVoltageEndPaintsAsBefore) {
  MainWindow pristine;
  pristine.show();
  QLabel& before = *pristine.panel(kCh).lblTestFinish;
  before.show();
  window.show();
  run().EndReached = kTrue;
  run().EndGrade = Grade::Fail;
  refresh.onTimer();
  run().EndGrade = Grade::None;
  run().EndCause = EndReason::Voltage;
  refresh.onTimer();
  QLabel& banner = *panel().lblTestFinish;
  EXPECT_EQ(banner.grab().toImage(), before.grab().toImage());
  EXPECT_EQ(banner.toolTip(), QString());
}

// A test ended by hand keeps its banner until the next start takes it away.
TEST_F(PanelRefreshTest, TheBannerOfAnEndByHandGoesWithTheFlag) {
  run().EndedByHand = kTrue;
  refresh.onTimer();
  EXPECT_FALSE(panel().lblTestFinish->isHidden());
  run().EndedByHand = kFalse;
  refresh.onTimer();
  EXPECT_TRUE(panel().lblTestFinish->isHidden());
}

struct ButtonCase {
  const char* name;
  Flag useCom, sync, testing;
  bool startEnabled, endEnabled, startRed, syncEnabled;
};

class TestButtons : public PanelRefreshTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TestButtons, FollowCommunicationSyncAndTesting) {
  const ButtonCase& c = GetParam();
  state.Setting[kCh].UseCom = c.useCom;
  state.Setting[kCh].Sync = c.sync;
  run().Testing = c.testing;
  refresh.onTimer();
  const ChannelPanel& p = panel();
  EXPECT_EQ(p.cmdStart->isEnabled(), c.startEnabled);
  EXPECT_EQ(p.cmdEnd->isEnabled(), c.endEnabled);
  EXPECT_EQ(background(p.cmdStart, QPalette::Button), c.startRed ? colour::kRed : colour::face());
  EXPECT_EQ(p.cmdStart->palette().color(QPalette::Disabled, QPalette::Button),
            c.startRed ? colour::kRed : colour::face());
  EXPECT_EQ(background(p.cmdEnd, QPalette::Button), colour::face());
  EXPECT_EQ(p.chkSync->isEnabled(), c.syncEnabled);
  EXPECT_EQ(background(p.chkSync, QPalette::ButtonText), c.syncEnabled ? colour::buttonText() : colour::greyText());
}

INSTANTIATE_TEST_SUITE_P(Rules, TestButtons,
                         ::testing::Values(
                             // communication on, not following CH1
                             ButtonCase{"OnIdle", kTrue, kFalse, kFalse, true, false, false, true},
                             ButtonCase{"OnTesting", kTrue, kFalse, kTrue, false, true, true, true},
                             // following CH1: both disabled, red while its test runs
                             ButtonCase{"FollowingIdle", kTrue, kTrue, kFalse, false, false, false, true},
                             ButtonCase{"FollowingTesting", kTrue, kTrue, kTrue, false, false, true, true},
                             // communication off, even while a test runs
                             ButtonCase{"OffTesting", kFalse, kFalse, kTrue, false, false, true, false},
                             ButtonCase{"OffIdle", kFalse, kFalse, kFalse, false, false, false, false}),
                         test::RowName());

TEST_F(PanelRefreshTest, TestingHoldingNeitherTrueNorFalseLeavesTheButtonsAlone) {
  run().Testing = kTrue;
  refresh.onTimer();
  run().Testing = Flag{1};
  refresh.onTimer();
  EXPECT_FALSE(panel().cmdStart->isEnabled());
  EXPECT_TRUE(panel().cmdEnd->isEnabled());
  EXPECT_EQ(background(panel().cmdStart, QPalette::Button), colour::face());
}

// The refresh runs ten times a second; an unchanged value must not be written
// again (the label keeps a text put there behind the refresh's back).
TEST_F(PanelRefreshTest, UnchangedValuesAreNotWrittenAgain) {
  status().pvVolt = 4.2;
  refresh.onTimer();
  panel().lblpvVolt->setText("untouched");
  panel().lblAlarm->setText("untouched");
  refresh.onTimer();
  EXPECT_EQ(textOf(panel().lblpvVolt), "untouched");
  EXPECT_EQ(textOf(panel().lblAlarm), "untouched");
  status().pvVolt = 4.1;
  refresh.onTimer();
  EXPECT_EQ(textOf(panel().lblpvVolt), "4.100");
}

}  // namespace
}  // namespace kelvora
