#include "poll/request_stage.h"

#include "core/load_tables.h"
#include "device/device_units.h"

namespace kelvora {

void stageRequest(const State& state, Channel ch, RequestStage& stage) {
  const ChannelSetting& setting = state.Setting[ch];
  stage.StageAddress = setting.Address;
  stage.StagePC = setting.ControlPC;
  stage.StageLoad = state.Run[ch].LoadRequest;
  stage.StageMaxAmp = toDeviceWord(setting.MaxAmp, kCurrentUnit);
  stage.StageMaxPower = toDeviceWord(setting.MaxPower, kPowerUnit);
  stage.StageMode = setting.TestMode;
  // An internal-resistance pulse holds its own current in place of a CC setpoint.
  const PulseState& pulse = state.Pulse[ch];
  const double setpoint = pulse.Override && setting.TestMode == kModeCC ? pulse.OverrideAmps : setting.TestData;
  // A mode the frames do not know keeps the staged setpoint as it was.
  if (const DeviceUnit* unit = setpointUnit(setting.TestMode)) stage.StageData = toDeviceWord(setpoint, *unit);
}

}  // namespace kelvora
