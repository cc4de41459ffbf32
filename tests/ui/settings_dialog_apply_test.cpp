#include "settings_dialog_fixture.h"

namespace kelvora::test {
namespace {

// Edits every box and option of both pages away from the fixture's records.
class SettingsApplyTest : public SettingsDialogTest {
 protected:
  void editEverything() {
    list("cboUseModel")->setCurrentIndex(0);
    typeAndLeave("txtMaxAmp", "12.3456");
    typeAndLeave("txtMaxPower", "99.96");
    click(option("optTestMode1"));
    typeAndLeave("txtTestData", "12.5");
    typeAndLeave("txtEndVolt", "2.5");
    typeAndLeave("txtComPort", "3");
    list("cboBaudRate")->setCurrentIndex(3);
    typeAndLeave("txtAddress1", "11");
    typeAndLeave("txtComTime", "40000");
    // Disabled while any channel tests.
    if (box("txtSampleTime")->isEnabled()) typeAndLeave("txtSampleTime", "60");
  }
  void expectChannelTaken(int ch) {
    EXPECT_EQ(setting(ch).UseModel, 0);
    EXPECT_DOUBLE_EQ(setting(ch).MaxAmp, 12.346);
    EXPECT_DOUBLE_EQ(setting(ch).MaxPower, 100);
    EXPECT_EQ(setting(ch).ControlPC, kTrue);
    EXPECT_DOUBLE_EQ(setting(ch).TestData, 12.5);
    EXPECT_DOUBLE_EQ(setting(ch).EndVolt, 2.5);
    EXPECT_EQ(run(ch).SettingPending, kTrue);
  }
  void expectCommonKept(const CommSetting& before) {
    EXPECT_EQ(fields(state.Comm), fields(before));
    for (int ch = 0; ch < kChannelCount; ++ch) EXPECT_EQ(setting(ch).Address, ch + 1);
  }
};

TEST_F(SettingsApplyTest, AsksFirstAndWithNoTestTakesEverything) {
  open(0);
  editEverything();
  applyAnswering(true);
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_TRUE(prompter.boxes[0].question);
  EXPECT_EQ(prompter.boxes[0].text, "''設定を変更しますか？ ''");
  EXPECT_EQ(prompter.boxes[0].caption, "確認画面");
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_FALSE(dialog.isVisible());
  expectChannelTaken(0);
  EXPECT_EQ(setting(0).TestMode, 3);
  EXPECT_EQ(state.Comm.ComPort, 3);
  EXPECT_EQ(state.Comm.BaudIndex, 3);
  EXPECT_EQ(setting(1).Address, 11);
  EXPECT_EQ(state.Comm.ComTime, 40000);
  EXPECT_EQ(state.Comm.SampleTime, 60);
  EXPECT_EQ(run(1).SettingPending, kFalse);
}

TEST_F(SettingsApplyTest, WhileAnotherChannelTestsTheCommonSettingsStay) {
  run(3).Testing = kTrue;
  const CommSetting before = state.Comm;
  open(0);
  editEverything();
  applyAnswering(true);
  expectChannelTaken(0);
  EXPECT_EQ(setting(0).TestMode, 3);
  expectCommonKept(before);
}

TEST_F(SettingsApplyTest, WhileThisChannelTestsItsModeAndTheCommonSettingsStay) {
  run(0).Testing = kTrue;
  const CommSetting before = state.Comm;
  open(0);
  EXPECT_FALSE(option("optTestMode0")->isEnabled());
  EXPECT_FALSE(option("optTestMode1")->isEnabled());
  // The disabled option is switched from code, which an operator cannot do.
  option("optTestMode1")->setChecked(true);
  editEverything();
  applyAnswering(true);
  expectChannelTaken(0);
  EXPECT_EQ(setting(0).TestMode, 1);
  expectCommonKept(before);
}

TEST_F(SettingsApplyTest, TheTestsRunningWhenTheAnswerComesDecide) {
  const CommSetting before = state.Comm;
  open(0);
  editEverything();
  prompter.whileOpen = [this](const ScriptedPrompter::Box&) { run(2).Testing = kTrue; };
  applyAnswering(true);
  expectChannelTaken(0);
  expectCommonKept(before);
}

TEST_F(SettingsApplyTest, LocalAppliesTheLoadedAndLimitedValuesOfItsDisabledBoxes) {
  setting(0).ControlPC = kFalse;
  setting(0).UseModel = 0;
  setting(0).MaxAmp = 31;
  setting(0).MaxPower = 200;
  setting(0).TestData = 12.3456;
  open(0);
  EXPECT_FALSE(box("txtMaxAmp")->isEnabled());
  applyAnswering(true);
  EXPECT_EQ(setting(0).ControlPC, kFalse);
  EXPECT_DOUBLE_EQ(setting(0).MaxAmp, 30);
  EXPECT_DOUBLE_EQ(setting(0).MaxPower, 150);
  EXPECT_DOUBLE_EQ(setting(0).TestData, 12.346);
  EXPECT_EQ(run(0).SettingPending, kTrue);
}

TEST_F(SettingsApplyTest, ABoxLeftByTheClickOnApplyIsCheckedFirst) {
  open(0);
  typeInto("txtMaxAmp", "31");
  applyAnswering(true);
  EXPECT_DOUBLE_EQ(setting(0).MaxAmp, 30);
}

TEST_F(SettingsApplyTest, PollIntervalIsAppliedAsTyped) {
  open(0);
  typeAndLeave("txtComTime", "40000");
  applyAnswering(true);
  EXPECT_EQ(state.Comm.ComTime, 40000);
}

TEST_F(SettingsApplyTest, OpenedFromCh3WritesCh3Only) {
  open(2);
  typeAndLeave("txtEndVolt", "1.5");
  applyAnswering(true);
  EXPECT_DOUBLE_EQ(setting(2).EndVolt, 1.5);
  EXPECT_EQ(run(2).SettingPending, kTrue);
  for (int ch : {0, 1, 3}) {
    EXPECT_DOUBLE_EQ(setting(ch).EndVolt, 3) << ch;
    EXPECT_EQ(run(ch).SettingPending, kFalse) << ch;
  }
}

TEST_F(SettingsApplyTest, NoWritesNothingAndCloses) {
  const State before = state;
  open(0);
  editEverything();
  applyAnswering(false);
  EXPECT_FALSE(dialog.isOpen());
  for (int ch = 0; ch < kChannelCount; ++ch) {
    EXPECT_EQ(fields(setting(ch)), fields(before.Setting[Channel{ch}])) << ch;
    EXPECT_EQ(run(ch).SettingPending, kFalse);
  }
  EXPECT_EQ(fields(state.Comm), fields(before.Comm));
}

TEST_F(SettingsApplyTest, ClosedByTheProgramWhileAskingWritesNothing) {
  const State before = state;
  open(0);
  editEverything();
  prompter.whileOpen = [this](const ScriptedPrompter::Box&) { dialog.closeWithoutApplying(); };
  applyAnswering(true);
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(fields(setting(0)), fields(before.Setting[Channel{0}]));
  EXPECT_EQ(run(0).SettingPending, kFalse);
}

TEST_F(SettingsApplyTest, ClosingTheMainWindowClosesWithoutApplying) {
  open(0);
  editEverything();
  dialog.closeWithoutApplying();
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(run(0).SettingPending, kFalse);
  EXPECT_DOUBLE_EQ(setting(0).MaxAmp, 30);
}

}  // namespace
}  // namespace kelvora::test
