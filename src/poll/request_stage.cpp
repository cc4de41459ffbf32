#include "poll/request_stage.h"

#include "device/device_units.h"

namespace kelvora {

void subRequest_Stage(State& state, Channel ch) {
  const ChannelSetting& setting = state.Setting[ch];
  RequestStage& stage = state.Stage;
  stage.StageAddress = setting.Address;
  stage.StagePC = setting.ControlPC;
  stage.StageLoad = state.Run[ch].LoadRequest;
  stage.StageMaxAmp = toDeviceWord(setting.MaxAmp, kCurrentUnit);
  stage.StageMaxPower = toDeviceWord(setting.MaxPower, kPowerUnit);
  stage.StageMode = setting.TestMode;
  // A mode the frames do not know keeps the staged setpoint as it was.
  if (const DeviceUnit* unit = setpointUnit(setting.TestMode)) stage.StageData = toDeviceWord(setting.TestData, *unit);
}

}  // namespace kelvora
