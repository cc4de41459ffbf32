#include "core/setting_apply.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

// Entries as the dialog hands them over after its checks.
SettingEntries editedEntries() {
  SettingEntries e;
  e.modelPosition = 1;
  e.maxAmp = "12.346";
  e.maxPower = "250.0";
  e.pcSelected = true;
  e.crSelected = true;
  e.testData = "12.50";
  e.endVolt = "3.250";
  e.comPort = "4";
  e.baudPosition = 2;
  e.address = {"1", "2", "3", "4"};
  e.comTime = "40000";
  e.sampleTime = "60";
  return e;
}

class ApplySettings : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& s : state.Setting) s.TestMode = 1;
    state.Comm = {1, 0, 1, 250};
  }
  void expectChannelFieldsTaken(int ch) const {
    const ChannelSetting& s = state.Setting[Channel{ch}];
    EXPECT_EQ(s.UseModel, 1);
    EXPECT_DOUBLE_EQ(s.MaxAmp, 12.346);
    EXPECT_DOUBLE_EQ(s.MaxPower, 250);
    EXPECT_EQ(s.ControlPC, kTrue);
    EXPECT_DOUBLE_EQ(s.TestData, 12.5);
    EXPECT_DOUBLE_EQ(s.EndVolt, 3.25);
    EXPECT_EQ(state.Run[Channel{ch}].SettingPending, kTrue);
    EXPECT_EQ(state.Requests[Channel{ch}].Setting, 1u);
  }
  void expectCommonUntouched() const {
    EXPECT_EQ(state.Comm.ComPort, 1);
    EXPECT_EQ(state.Comm.BaudIndex, 0);
    EXPECT_EQ(state.Comm.ComTime, 250);
    EXPECT_EQ(state.Comm.SampleTime, 1);
    for (const auto& s : state.Setting) EXPECT_EQ(s.Address, 0);
  }
  State state;
};

TEST_F(ApplySettings, NoTestRunningTakesEverything) {
  applySettingEntries(state, Channel{2}, editedEntries());
  expectChannelFieldsTaken(2);
  EXPECT_EQ(state.Setting[Channel{2}].TestMode, 3);
  EXPECT_EQ(state.Comm.ComPort, 4);
  EXPECT_EQ(state.Comm.BaudIndex, 2);
  EXPECT_EQ(state.Comm.ComTime, 40000);
  EXPECT_EQ(state.Comm.SampleTime, 60);
  for (Channel ch : kChannels) EXPECT_EQ(state.Setting[ch].Address, ch.number());
  // Other channels are left alone.
  EXPECT_EQ(state.Run[Channel{0}].SettingPending, kFalse);
  EXPECT_EQ(state.Setting[Channel{0}].UseModel, 0);
}

TEST_F(ApplySettings, AnotherChannelTestingKeepsTheCommonSettings) {
  state.Run[Channel{3}].Testing = kTrue;
  applySettingEntries(state, Channel{2}, editedEntries());
  expectChannelFieldsTaken(2);
  EXPECT_EQ(state.Setting[Channel{2}].TestMode, 3);
  expectCommonUntouched();
}

TEST_F(ApplySettings, ThisChannelTestingKeepsItsModeAndTheCommonSettings) {
  state.Run[Channel{2}].Testing = kTrue;
  applySettingEntries(state, Channel{2}, editedEntries());
  expectChannelFieldsTaken(2);
  EXPECT_EQ(state.Setting[Channel{2}].TestMode, 1);
  expectCommonUntouched();
}

TEST_F(ApplySettings, AFlagHoldingNeitherTrueNorFalseIsNotTesting) {
  state.Run[Channel{0}].Testing = Flag{1};
  applySettingEntries(state, Channel{2}, editedEntries());
  EXPECT_EQ(state.Comm.ComPort, 4);
}

TEST_F(ApplySettings, ListsWithoutASelectionKeepTheStoredPositions) {
  state.Setting[Channel{2}].UseModel = 7;
  state.Comm.BaudIndex = 9;
  SettingEntries e = editedEntries();
  e.modelPosition = -1;
  e.baudPosition = -1;
  applySettingEntries(state, Channel{2}, e);
  EXPECT_EQ(state.Setting[Channel{2}].UseModel, 7);
  EXPECT_EQ(state.Comm.BaudIndex, 9);
}

TEST_F(ApplySettings, LocalSelectedClearsPcControl) {
  state.Setting[Channel{2}].ControlPC = kTrue;
  SettingEntries e = editedEntries();
  e.pcSelected = false;
  e.localSelected = true;
  applySettingEntries(state, Channel{2}, e);
  EXPECT_EQ(state.Setting[Channel{2}].ControlPC, kFalse);
}

}  // namespace
}  // namespace kelvora
