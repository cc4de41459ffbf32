#include "poll/request_stage.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kelvora {
namespace {

struct StageCase {
  std::string name;
  double maxAmp, maxPower;
  std::int16_t mode;
  double data;
  std::int32_t stagedMaxAmp, stagedMaxPower, stagedData;
  friend void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }
};

constexpr std::int32_t kEarlier = 4321;  // StageData left by an earlier channel

class RequestStageTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(RequestStageTest, StagesDeviceUnitsRoundedHalfToEvenAndClampedToTheField) {
  const StageCase& c = GetParam();
  State state;
  RequestStage st;
  st.StageData = kEarlier;
  ChannelSetting& s = state.Setting[Channel{2}];
  s.Address = 7;
  s.ControlPC = kTrue;
  s.MaxAmp = c.maxAmp;
  s.MaxPower = c.maxPower;
  s.TestMode = c.mode;
  s.TestData = c.data;
  state.Run[Channel{2}].LoadRequest = kTrue;
  stageRequest(state, Channel{2}, st);
  EXPECT_EQ(st.StageAddress, 7);
  EXPECT_EQ(st.StagePC, kTrue);
  EXPECT_EQ(st.StageLoad, kTrue);
  EXPECT_EQ(st.StageMode, c.mode);
  EXPECT_EQ(st.StageMaxAmp, c.stagedMaxAmp);
  EXPECT_EQ(st.StageMaxPower, c.stagedMaxPower);
  EXPECT_EQ(st.StageData, c.stagedData);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Staging, RequestStageTest,
    ::testing::Values(StageCase{"CcSetpointInMilliamps", 1.5, 0.25, 1, 2.5, 1500, 2, 2500},
                      StageCase{"CrSetpointInCentiohms", 30, 0.75, 3, 10.25, 30000, 8, 1025},
                      StageCase{"CpSetpointInDeciwatts", 30, 150, 2, 12.25, 30000, 1500, 122},
                      StageCase{"UnknownModeKeepsEarlierSetpoint", 0, 0, 0, 9, 0, 0, kEarlier},
                      StageCase{"ModeFourKeepsEarlierSetpoint", 0, 0, 4, 9, 0, 0, kEarlier},
                      StageCase{"AboveTheFieldClampsToItsTop", 70, 7000, 3, 1000, 65535, 65535, 65535},
                      StageCase{"BeyondThe32BitRangeClampsToo", 1e300, -1e300, 1, 1e12, 65535, 0, 65535},
                      StageCase{"NegativeClampsToZero", -1, -0.5, 1, -0.001, 0, 0, 0},
                      StageCase{"NotANumberStagesZero", kNaN, kNaN, 1, kNaN, 0, 0, 0}),
    test::RowName());

// A pulse's current stands in for the CC setpoint while it overrides; a channel
// in another mode, or without the override, stages its own setpoint.
TEST(RequestStagePulse, OverrideStagesThePulseCurrentInCcOnly) {
  struct Row {
    std::int16_t mode;
    bool override;
    std::int32_t staged;
  };
  for (const Row& row : {Row{1, true, 4500}, Row{1, false, 2500}, Row{3, true, 250}}) {
    State state;
    ChannelSetting& s = state.Setting[Channel{1}];
    s.TestMode = row.mode;
    s.TestData = 2.5;
    state.Pulse[Channel{1}] = PulseState{true, row.override, 4.5};
    RequestStage stage;
    stageRequest(state, Channel{1}, stage);
    EXPECT_EQ(stage.StageData, row.staged) << row.mode << " " << row.override;
  }
}

// A running program's step stands in for the channel's mode and setpoint: CP in
// 0.1 W, CR in 0.01 Ω, CC in mA (a pulse's current over it); once the program
// stops, the channel's own are staged again.
TEST(RequestStageStep, TheStepsModeAndSetpointStandInForTheChannels) {
  struct Row {
    const char* name;
    StepStage step;
    bool pulse;
    std::int16_t mode;
    std::int32_t staged;
  };
  for (const Row& row :
       {Row{"cp", StepStage{true, 2, 12.26}, false, 2, 123}, Row{"cr", StepStage{true, 3, 4.5}, false, 3, 450},
        Row{"cc", StepStage{true, 1, 3.0}, false, 1, 3000}, Row{"cc pulsed", StepStage{true, 1, 3.0}, true, 1, 4500},
        Row{"cp not pulsed", StepStage{true, 2, 12.26}, true, 2, 123},
        Row{"stopped", StepStage{false, 2, 12.26}, false, 1, 2500}}) {
    State state;
    ChannelSetting& s = state.Setting[Channel{1}];
    s.TestMode = 1;
    s.TestData = 2.5;
    state.StepStages[Channel{1}] = row.step;
    state.Pulse[Channel{1}] = PulseState{row.pulse, row.pulse, 4.5};
    RequestStage stage;
    stageRequest(state, Channel{1}, stage);
    EXPECT_EQ(stage.StageMode, row.mode) << row.name;
    EXPECT_EQ(stage.StageData, row.staged) << row.name;
  }
}

}  // namespace
}  // namespace kelvora
