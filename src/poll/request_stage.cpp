#include "poll/request_stage.h"

#include <algorithm>

#include "core/numbers.h"

namespace kelvora {
namespace {

constexpr std::int32_t kWordFieldMax = 0xFFFF;

std::int32_t toWordField(double product) { return std::clamp(roundHalfEvenInt32(product), 0, kWordFieldMax); }

// Device units per unit of the setpoint, by mode; 0 for a mode the frames do not know.
double setpointFactor(std::int16_t mode) {
  switch (mode) {
    case 1: return 1000;  // A -> mA
    case 2: return 10;    // W -> 0.1 W
    case 3: return 100;   // ohm -> 0.01 ohm
    default: return 0;
  }
}

}  // namespace

void subRequest_Stage(State& state, int ch) {
  const auto i = static_cast<std::size_t>(ch);
  const ChannelSetting& setting = state.Setting[i];
  RequestStage& stage = state.Stage;
  stage.StageAddress = setting.Address;
  stage.StagePC = setting.ControlPC;
  stage.StageLoad = state.Run[i].LoadRequest;
  stage.StageMaxAmp = toWordField(setting.MaxAmp * 1000);
  stage.StageMaxPower = toWordField(setting.MaxPower * 10);
  stage.StageMode = setting.TestMode;
  const double factor = setpointFactor(setting.TestMode);
  if (factor != 0) stage.StageData = toWordField(setting.TestData * factor);
}

}  // namespace kelvora
