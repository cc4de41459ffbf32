/*
 * Tests what the dialog shows and accepts while an operator works in it: the checks on leaving a
 * box, the values on opening, which controls are enabled, and the ways of closing. Tests set the
 * records before open(), then act through the fixture's helpers and compare the displayed text, so
 * number formats are part of what is checked. Edits live in the controls until an apply, which is
 * why several tests compare the records afterwards. An empty prompter.boxes shows that no prompt
 * came up on the way.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <ostream>
#include <type_traits>

#include "settings_dialog_fixture.h"
#include "support/box_check_rows.h"
#include "support/case_names.h"
#include "ui/test_options_dialog.h"

namespace kelvora::test {
namespace {

// --- Each box's check when the operator leaves it ---------------------------

class BoxLeft : public SettingsDialogTest, public ::testing::WithParamInterface<BoxCheckRow> {};

TEST_P(BoxLeft, IsLimitedAndRewrittenInItsPattern) {
  const BoxCheckRow& c = GetParam();
  // The row's values go into the records before open(), because the opening copies them into the
  // controls that the check then reads.
  setting(0).UseModel = c.model;
  setting(0).TestMode = c.testMode;
  setting(0).MaxAmp = c.maxAmp;
  // The row sets the addresses of all channels, so it also decides what the other address boxes
  // hold while one is edited.
  for (int ch = 0; ch < kChannelCount; ++ch) setting(ch).Address = c.addresses[static_cast<std::size_t>(ch)];
  open(0);
  typeAndLeave(QString::fromLatin1(c.box), QString::fromUtf8(c.typed));
  EXPECT_EQ(text(QString::fromLatin1(c.box)).toStdString(), c.shown);
  EXPECT_TRUE(prompter.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxLeft, ::testing::ValuesIn(kBoxCheckRows), RowName());

// --- Checks that follow other controls --------------------------------------

TEST_F(SettingsDialogTest, ModelChangeLimitsThePowerOnlyDownwards) {
  setting(0).UseModel = 1;
  open(0);
  EXPECT_EQ(text("txtMaxPower"), "300.0");
  EXPECT_EQ(labelText("lblMaxPower"), "300");
  // Entry 0 has a limit of 150, so the fixture's 300.0 is cut to 150.0. Going back to entry 1
  // raises the limit label to 300 again, but the box keeps 150.0 because a check only lowers it.
  // setCurrentIndex() signals the change at once, so no events need processing in between.
  list("cboUseModel")->setCurrentIndex(0);
  EXPECT_EQ(text("txtMaxPower"), "150.0");
  EXPECT_EQ(labelText("lblMaxPower"), "150");
  EXPECT_EQ(labelText("lblMaxAmp"), "30");
  list("cboUseModel")->setCurrentIndex(1);
  EXPECT_EQ(text("txtMaxPower"), "150.0");
  EXPECT_EQ(labelText("lblMaxPower"), "300");
}

TEST_F(SettingsDialogTest, LeavingTheMaxCurrentRechecksTheCcSetpointAgainstTheBoxText) {
  open(0);
  // 25 lies under the fixture's limit of 30 and is only reformatted. Lowering the maximum to 10
  // afterwards must pull it down to 10.000, although the record still says 30 because nothing has
  // been applied.
  typeAndLeave("txtTestData", "25");
  EXPECT_EQ(text("txtTestData"), "25.000");
  typeAndLeave("txtMaxAmp", "10");
  EXPECT_EQ(text("txtMaxAmp"), "10.000");
  EXPECT_EQ(text("txtTestData"), "10.000");
}

TEST_F(SettingsDialogTest, SwitchingFromCrToCcLimitsTheSetpointAndChangesTheUnit) {
  // Mode 3 selects the second option, where the setpoint is in ohms and 250 is accepted. Under the
  // first option the same number is a current, so the click cuts it to the 30 A maximum.
  setting(0).TestMode = 3;
  setting(0).TestData = 250;
  open(0);
  EXPECT_TRUE(option("optTestMode1")->isChecked());
  EXPECT_EQ(text("txtTestData"), "250.00");
  EXPECT_EQ(labelText("lblTestSymbol"), "Ω");
  click(option("optTestMode0"));
  EXPECT_EQ(text("txtTestData"), "30.000");
  EXPECT_EQ(labelText("lblTestSymbol"), "A");
}

TEST_F(SettingsDialogTest, TheBoxOwnContextMenuDoesNotCountAsLeavingIt) {
  open(0);
  // 31 lies above the maximum of 30 and lacks the decimals a checked box shows, so a check run by
  // mistake would visibly rewrite it.
  typeInto("txtMaxAmp", "31");
  // Opening a context menu takes the focus with the popup reason, and that reason is what tells
  // this loss of focus from a real leave.
  QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(box("txtMaxAmp"), &toMenu);
  EXPECT_EQ(text("txtMaxAmp"), "31");
}

// --- Opening -----------------------------------------------------------------

TEST_F(SettingsDialogTest, FirstRunShowsTheLowerBoundsAndLocal) {
  // The dialog was built on this state object, so it is overwritten in place. That also discards
  // the tables filled by the fixture, hence the second fill().
  state = State{};
  state.Tables.fill();
  state.Comm.ComPort = 1;  // start-up's repair
  open(0);
  EXPECT_EQ(list("cboUseModel")->currentText(), "3710A");
  EXPECT_EQ(text("txtMaxAmp"), "0.000");
  EXPECT_EQ(text("txtMaxPower"), "0.0");
  EXPECT_TRUE(option("optTestMode0")->isChecked());
  EXPECT_EQ(text("txtTestData"), "0.000");
  EXPECT_EQ(text("txtEndVolt"), "0.000");
  EXPECT_EQ(text("txtComPort"), "1");
  EXPECT_EQ(list("cboBaudRate")->currentText(), "4800");
  for (int ch = 0; ch < kChannelCount; ++ch) EXPECT_EQ(text(QStringLiteral("txtAddress%1").arg(ch)), "0");
  EXPECT_EQ(text("txtComTime"), "1");
  EXPECT_EQ(text("txtSampleTime"), "1");
  EXPECT_TRUE(option("optControl0")->isChecked());
  EXPECT_FALSE(option("optControl1")->isChecked());
}

TEST_F(SettingsDialogTest, OpeningFromCh3ShowsCh3) {
  setting(2).MaxAmp = 12.5;
  setting(2).EndVolt = 2.75;
  open(2);
  EXPECT_EQ(state.DialogChannel, 2);
  // Channels count from 0 in the records and from 1 in the title, so index 2 reads CH3.
  EXPECT_EQ(dialog.windowTitle(), "CH3 設定画面");
  EXPECT_EQ(text("txtMaxAmp"), "12.500");
  EXPECT_EQ(text("txtEndVolt"), "2.750");
}

TEST_F(SettingsDialogTest, SettingsButtonsDoNothingWhileOpen) {
  open(0);
  typeAndLeave("txtMaxAmp", "7");
  // Called directly rather than through open(), whose checks would pass on the dialog that is
  // already showing. The channel, the title and the unsaved 7.000 must all survive the call.
  dialog.openFor(Channel{1});
  EXPECT_EQ(state.DialogChannel, 0);
  EXPECT_EQ(dialog.windowTitle(), "CH1 設定画面");
  EXPECT_EQ(text("txtMaxAmp"), "7.000");
  click(button("cmdCancel"));
  EXPECT_FALSE(dialog.isOpen());
  // Once cancelled, the dialog accepts another channel again, so the refusal lasts only while it
  // is open.
  open(1);
  EXPECT_EQ(state.DialogChannel, 1);
}

// A channel outside the four cannot be asked for: the dialogs open on a
// Channel, which no bare number passes for.
static_assert(!std::is_invocable_v<decltype(&SettingsDialog::openFor), SettingsDialog&, int>);
static_assert(!std::is_invocable_v<decltype(&TestOptionsDialog::openFor), TestOptionsDialog&, int>);

TEST_F(SettingsDialogTest, EveryOpeningStartsFromTheRecordsAndTheDesignSelections) {
  // Both channels use the same model so that the second opening selects the entry the list already
  // holds. An index that does not change gives no currentIndexChanged signal, so checks relying on
  // that signal alone would not run.
  setting(0).UseModel = 0;
  setting(1).UseModel = 0;
  open(0);  // CH1 under PC control, switched to CR below
  // This opening is left with the second mode, a changed current and the common page in front.
  // Each differs from what the next opening must show, so a leftover would be noticed.
  click(option("optTestMode1"));
  typeAndLeave("txtMaxAmp", "9");
  showPageOf(box("txtComTime"));
  click(button("cmdCancel"));

  setting(1).ControlPC = kFalse;
  setting(1).TestMode = 0;  // no mode: the design "CC Mode"
  setting(1).MaxPower = 123.45;
  open(1);
  EXPECT_TRUE(option("optControl0")->isChecked());
  EXPECT_TRUE(option("optTestMode0")->isChecked());
  EXPECT_EQ(labelText("lblTestSymbol"), "A");
  // CH2's own record, not the 9 typed during the previous opening.
  EXPECT_EQ(text("txtMaxAmp"), "30.000");
  // The model selection of this opening ran the checks although the list held
  // the same model before.
  EXPECT_EQ(text("txtMaxPower"), "123.5");
  EXPECT_EQ(tabs()->currentIndex(), 0);
  EXPECT_TRUE(find<QWidget>("fraStd")->isVisible());
  EXPECT_FALSE(find<QWidget>("fraComm")->isVisible());
}

TEST_F(SettingsDialogTest, StoredPositionsWithoutAListEntryShowNoSelectionAndAreKept) {
  // 5 and 7 have no entry in their lists, so both show index -1. An apply must leave the stored
  // numbers alone instead of writing that -1 over them.
  setting(0).UseModel = 5;
  state.Comm.BaudIndex = 7;
  open(0);
  EXPECT_EQ(list("cboUseModel")->currentIndex(), -1);
  EXPECT_EQ(list("cboBaudRate")->currentIndex(), -1);
  // Without a selected model the power limit is 0, which also cuts the fixture's 300 to 0.0 in the
  // box.
  EXPECT_EQ(labelText("lblMaxPower"), "0");
  EXPECT_EQ(text("txtMaxPower"), "0.0");  // no model, no power
  applyAnswering(true);
  EXPECT_EQ(setting(0).UseModel, 5);
  EXPECT_EQ(state.Comm.BaudIndex, 7);
}

TEST_F(SettingsDialogTest, TabsSwitchThePages) {
  open(0);
  QWidget* std = find<QWidget>("fraStd");
  QWidget* comm = find<QWidget>("fraComm");
  EXPECT_EQ(comm->x(), 0);
  // showPageOf() clicks the tab only if its page is not already in front, so both calls here
  // really switch: first to the common page, then back.
  showPageOf(box("txtComPort"));
  EXPECT_FALSE(std->isVisible());
  EXPECT_TRUE(comm->isVisible());
  showPageOf(box("txtMaxAmp"));
  EXPECT_TRUE(std->isVisible());
  EXPECT_FALSE(comm->isVisible());
}

// --- Enabling ----------------------------------------------------------------

TEST_F(SettingsDialogTest, LocalDisablesTheLimitsSetpointAndModes) {
  setting(0).ControlPC = kFalse;
  open(0);
  for (const char* name : {"txtMaxAmp", "txtMaxPower", "txtTestData"}) EXPECT_FALSE(box(name)->isEnabled()) << name;
  EXPECT_FALSE(option("optTestMode0")->isEnabled());
  EXPECT_FALSE(option("optTestMode1")->isEnabled());
  // The end voltage and the model do not depend on PC control and stay open to editing.
  EXPECT_TRUE(box("txtEndVolt")->isEnabled());
  EXPECT_TRUE(list("cboUseModel")->isEnabled());
  // Choosing PC control enables the controls at once, without an apply or another opening.
  click(option("optControl1"));
  for (const char* name : {"txtMaxAmp", "txtMaxPower", "txtTestData"}) EXPECT_TRUE(box(name)->isEnabled()) << name;
  EXPECT_TRUE(option("optTestMode0")->isEnabled());
}

TEST_F(SettingsDialogTest, TestsAndCommunicationDisableTheCommonBoxesTheyConcern) {
  // Two causes are set on two channels, neither of them the one opened. The test on index 2 greys
  // that channel's address and the shared sample period; the communication on index 3 greys the
  // port, the baud rate and the communication time, but not its own address.
  run(2).Testing = kTrue;
  setting(3).UseCom = kTrue;
  open(0);
  for (int ch = 0; ch < kChannelCount; ++ch)
    EXPECT_EQ(box(QStringLiteral("txtAddress%1").arg(ch))->isEnabled(), ch != 2) << ch;
  EXPECT_FALSE(box("txtComPort")->isEnabled());
  EXPECT_FALSE(list("cboBaudRate")->isEnabled());
  EXPECT_FALSE(box("txtComTime")->isEnabled());
  EXPECT_FALSE(box("txtSampleTime")->isEnabled());
  // Another channel's test leaves this channel's modes enabled.
  EXPECT_TRUE(option("optTestMode0")->isEnabled());
}

// A greyed common setting says why in its tooltip, and the tooltip shows on the
// greyed box itself; an enabled one has none.
TEST_F(SettingsDialogTest, GreyedCommonSettingsSayWhyTheyAreGreyed) {
  run(2).Testing = kTrue;
  setting(3).UseCom = kTrue;
  open(0);
  // Texts are compared as UTF-8 bytes, and an empty string means that the control has no tooltip.
  const auto tip = [&](const char* name) { return find<QWidget>(QString::fromLatin1(name))->toolTip().toStdString(); };
  for (const char* name : {"txtComPort", "cboBaudRate", "txtComTime"}) {
    EXPECT_NE(tip(name).find("通信中のチャンネルがあるため変更できません"), std::string::npos) << name;
    EXPECT_NE(tip(name).find("「通信開始」を切って"), std::string::npos) << name;
  }
  // rfind() with position 0 can match only at the start, so this requires the tooltip to begin
  // with the channel's name; index 2 reads CH3.
  EXPECT_EQ(tip("txtAddress2").rfind("CH3 は試験中のため変更できません", 0), 0u) << tip("txtAddress2");
  for (const char* name : {"txtAddress0", "txtAddress1", "txtAddress3", "txtEndVolt"}) EXPECT_EQ(tip(name), "") << name;
  EXPECT_NE(tip("txtSampleTime").find("試験中のチャンネルがあるため変更できません"), std::string::npos);

  showPageOf(box("txtComPort"));
  QWidget* greyed = box("txtComPort");
  // Sent by hand because no real pointer rests on the box. The event needs the position both
  // inside the widget and on the screen.
  QHelpEvent hover(QEvent::ToolTip, greyed->rect().center(), greyed->mapToGlobal(greyed->rect().center()));
  QApplication::sendEvent(greyed, &hover);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), greyed->toolTip());
  // The tooltip is application-wide, so it is hidden here rather than left showing for what
  // follows.
  QToolTip::hideText();

  // Opened again once nothing tests or communicates: enabled, and no tooltip.
  dialog.closeWithoutApplying();
  // The dialog had to be closed first, since openFor() does nothing while it is open. The new
  // opening then reads the cleared flags.
  run(2).Testing = kFalse;
  setting(3).UseCom = kFalse;
  open(0);
  for (const char* name : {"txtComPort", "cboBaudRate", "txtComTime", "txtAddress2", "txtSampleTime"}) {
    EXPECT_TRUE(find<QWidget>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_EQ(tip(name), "") << name;
  }
}

// The apply takes the sample period only while no channel tests.
struct SamplePeriodCase {
  const char* name;
  int testing;  // the channel under test, -1 for none
  bool enabled;
  // GoogleTest finds this through argument-dependent lookup and prints the case's name instead of
  // the struct's raw bytes.
  friend void PrintTo(const SamplePeriodCase& c, std::ostream* os) { *os << c.name; }
};

class SamplePeriodTest : public SettingsDialogTest, public ::testing::WithParamInterface<SamplePeriodCase> {};

TEST_P(SamplePeriodTest, IsEditableOnlyWhileNoChannelTests) {
  const SamplePeriodCase& c = GetParam();
  // With -1 the records stay as the fixture left them and no test is marked as running. The opened
  // channel is 0, so 3 stands for a test elsewhere, which must lock the box just the same.
  if (c.testing >= 0) run(c.testing).Testing = kTrue;
  open(0);
  EXPECT_EQ(box("txtSampleTime")->isEnabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Tests, SamplePeriodTest,
                         ::testing::Values(SamplePeriodCase{"no test", -1, true},
                                           SamplePeriodCase{"this channel tests", 0, false},
                                           SamplePeriodCase{"another channel tests", 3, false}),
                         RowName());

// --- Keys and the close box ---------------------------------------------------

TEST_F(SettingsDialogTest, EnterAndEscapeNeitherApplyNorClose) {
  open(0);
  QPushButton* change = button("cmdChange");
  // The button gets the focus first because that is where Return is most likely to count as a
  // click; in a stock QDialog it would press an auto-default button, and Escape would reject the
  // dialog.
  change->setFocus(Qt::TabFocusReason);
  QTest::keyClick(change, Qt::Key_Return);
  QTest::keyClick(change, Qt::Key_Enter);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  typeInto("txtEndVolt", "4");
  // The same keys are tried from inside a box, which could otherwise pass them on to the dialog.
  QTest::keyClick(box("txtEndVolt"), Qt::Key_Return);
  QTest::keyClick(box("txtEndVolt"), Qt::Key_Escape);
  EXPECT_TRUE(dialog.isOpen());
  EXPECT_TRUE(dialog.isVisible());
  // The apply button is used together with a prompt elsewhere in these tests, so an empty list
  // also indicates that no apply was started.
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(SettingsDialogTest, CancelAndTheCloseBoxWriteNothing) {
  // A full copy taken before the first opening, so the comparison at the end covers both ways of
  // closing.
  const State before = state;
  open(0);
  typeAndLeave("txtMaxAmp", "7");
  click(button("cmdCancel"));
  EXPECT_FALSE(dialog.isVisible());
  open(0);
  typeAndLeave("txtEndVolt", "7");
  // close() sends the same close event as the title bar does, so this path is tested apart from
  // the cancel button.
  dialog.close();  // the title bar's close box
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(fields(setting(0)), fields(before.Setting[Channel{0}]));
  // The channel must not be marked as having a setting to take over, even though its boxes were
  // edited twice.
  EXPECT_EQ(run(0).SettingPending, kFalse);
  EXPECT_TRUE(prompter.boxes.empty());
}

}  // namespace
}  // namespace kelvora::test
