#include "poll/request_stage.h"

#include <algorithm>

#include "core/load_tables.h"
#include "core/numbers.h"

namespace kelvora {
namespace {

constexpr std::int32_t kWordFieldMax = 0xFFFF;

std::int32_t toWordField(double product) { return std::clamp(roundHalfEvenInt32(product), 0, kWordFieldMax); }

}  // namespace

void subRequest_Stage(State& state, Channel ch) {
  const ChannelSetting& setting = state.Setting[ch];
  RequestStage& stage = state.Stage;
  stage.StageAddress = setting.Address;
  stage.StagePC = setting.ControlPC;
  stage.StageLoad = state.Run[ch].LoadRequest;
  stage.StageMaxAmp = toWordField(setting.MaxAmp * kModes[kModeCC].deviceFactor);
  stage.StageMaxPower = toWordField(setting.MaxPower * kModes[kModeCP].deviceFactor);
  stage.StageMode = setting.TestMode;
  // A mode the frames do not know keeps the staged setpoint as it was.
  if (const ModeInfo* mode = setpointMode(setting.TestMode))
    stage.StageData = toWordField(setting.TestData * mode->deviceFactor);
}

}  // namespace kelvora
